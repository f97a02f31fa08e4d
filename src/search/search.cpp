#include "search/search.h"

#include <algorithm>
#include <bitset>

#include "edit/basic.h"
#include "input/input.h"
#include "input/main.h"
#include "input/signals.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "search/charclass.h"
#include "search/scan.h"
#include "search/shown.h"
#include "text/column.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/utf8.h"

std::string pat;
std::string tap;
std::string rpat;
std::vector<PatternElement> mcpat(1);
std::vector<PatternElement> tapcm(1);
int magical = 0;
long mclen = 0;

static bool exactmode() { return curwp->buffer->modes & MODE_EXACT; }
static bool magicmode() { return curwp->buffer->modes & MODE_MAGIC; }

const unsigned char* searchcase() { return casetable(exactmode()); }

bool eq(int bc, int pc) {
    const unsigned char* table = searchcase();
    auto value = [table](int c) { return c >= 0 && c < 256 ? table[c] : c; };
    return value(bc) == value(pc);
}

int nextch(Line** lp, int* off, int direct) {
    Line* line = *lp;
    if (direct == SCAN_FORWARD) {
        if (*off == line->used) {
            *lp = line->next;
            *off = 0;
            return '\n';
        }
        return lgetc(line, (*off)++);
    }
    if (*off == 0) {
        *lp = line->prev;
        *off = (*lp)->used;
        return '\n';
    }
    return lgetc(line, --*off);
}

// Forward, dot past the last line (on the header) is the end as well.
bool boundry(const Line* lp, int off, int direct) {
    if (direct == SCAN_FORWARD)
        return lp == curbp->header || (off == lp->used && lp->next == curbp->header);
    return off == 0 && lp->prev == curbp->header;
}

std::string rvstrcpy(const std::string& src) { return std::string(src.rbegin(), src.rend()); }

bool expandp(const std::string& src, std::string& out, int budget) {
    out.clear();
    for (size_t i = 0, next; i < src.size(); i = next) {
        next = nextchar(src, i);
        unsigned char c = static_cast<unsigned char>(src[i]);
        if (c == '\n') {
            out += "<NL>";
            budget -= 4;
        } else if (iscontrol(c)) {
            out += '^';
            out += static_cast<char>(ctrlchar(c));
            budget -= 2;
        } else if (c == '%') {
            out += "%%";
            budget -= 2;
        } else if (singlebyte(c)) {
            out += static_cast<char>(c);
            budget -= 1;
        } else {
            out.append(src, i, next - i);  // a character beyond ASCII, in the columns it takes
            budget -= charwidth(src, i);
        }
        if (budget < 4) {
            out += '$';
            return false;
        }
    }
    return true;
}

static void setdot(Line* lp, int off) {
    curwp->dot_line = lp;
    curwp->dot_offset = off;
    curwp->flags |= WIN_MOVE;
}

static TextPos dotpos() { return {curwp->dot_line, curwp->dot_offset}; }

// A match in scan order, from `at` to `past`, in text order.
static Match inorder(int direct, TextPos at, TextPos past) {
    return direct == SCAN_FORWARD ? Match{at, past} : Match{past, at};
}

// A match was found, `lines` lines from dot where it begins in scan order:
// the line numbers learn how far that is, and dot goes to the match's far
// end in scan order when the selector and the direction differ, else to
// where it begins in scan order.
static int found(int direct, int beg_or_end, const Match& m, long lines) {
    TextPos at = direct == SCAN_FORWARD ? m.start : m.end;
    TextPos far = direct == SCAN_FORWARD ? m.end : m.start;
    textlinesapart(curwp->dot_line, at.line, lines);
    TextPos to = (beg_or_end ^ direct) ? far : at;
    setdot(to.line, to.off);
    return STATUS_TRUE;
}

bool findplain(const std::string& patrn, int direct, TextPos from, Match* m, long* lines) {
    if (patrn.empty())
        return false;
    ScanLead lead;
    lead.text = patrn;
    LeadScan scan(lead, direct, searchcase(), from);
    if (!scan.advance())
        return false;
    *m = inorder(direct, scan.at(), scan.past());
    if (lines != nullptr)
        *lines = scan.lines();
    return true;
}

int scanner(const std::string& patrn, int direct, int beg_or_end) {
    Match m;
    long lines = 0;
    if (!findplain(patrn, direct, dotpos(), &m, &lines))
        return STATUS_FALSE;
    return found(direct, beg_or_end, m, lines);
}

// Magic patterns.

// The character read from a position in a direction, the position moving
// past it, as nextch reads a byte: a line end reads as a newline.
static TextChar stepchar(Line** lp, int* off, int direct) {
    Line* line = *lp;
    if (direct == SCAN_FORWARD) {
        if (*off == line->used) {
            *lp = line->next;
            *off = 0;
            return {'\n', 1};
        }
        TextChar ch = charat(ltext(line), static_cast<size_t>(*off));
        *off += ch.len;
        return ch;
    }
    if (*off == 0) {
        *lp = line->prev;
        *off = (*lp)->used;
        return {'\n', 1};
    }
    *off = static_cast<int>(prevchar(ltext(line), static_cast<size_t>(*off)));
    return charat(ltext(line), static_cast<size_t>(*off));
}

// The members of a class under the current case rule.
static const CharClass& members(const PatternElement& pe) { return exactmode() ? *pe.members : *pe.folded; }

// Whether a character is the element's character: a byte under eq, a
// longer character itself or, folding case, its upper or lower case.
static bool samechar(TextChar c, const PatternElement& pe) {
    if (c.len != pe.len)
        return false;
    if (c.len == 1)
        return eq(c.code, pe.value);
    return c.code == pe.value || (!exactmode() && (c.code == pe.upper || c.code == pe.lower));
}

static bool mceq(TextChar c, const PatternElement& pe) {
    switch (pe.kind & ~PE_REPEAT) {
    case PE_CHAR:
        return samechar(c, pe);
    case PE_ANY:
        return c.code != '\n';
    case PE_CLASS:
        return inclass(members(pe), c);
    case PE_NOT_CLASS:
        return !inclass(members(pe), c);
    default:
        mlwrite("mceq: what is %d?", pe.kind);
        return false;
    }
}

// The element for the character at text[i].
static PatternElement charelement(std::string_view text, size_t i) {
    TextChar ch = charat(text, i);
    PatternElement pe;
    pe.kind = PE_CHAR;
    pe.value = ch.code;
    pe.len = ch.len;
    if (ch.len > 1) {
        pe.upper = casecode(text, i, true);
        pe.lower = casecode(text, i, false);
    }
    return pe;
}

// Builds a class from the text at pat[*pos] == '['; leaves *pos on the ']'.
// Its members are characters (bytes outside UTF-8 mode).
static bool cclmake(size_t* pos, PatternElement* pe) {
    auto cls = std::make_shared<CharClass>();
    size_t i = *pos + 1;
    pe->kind = PE_CLASS;
    if (i < pat.size() && pat[i] == '^') {
        pe->kind = PE_NOT_CLASS;
        ++i;
    }
    if (i < pat.size() && pat[i] == ']') {
        mlwrite("%%No characters in character class");
        return false;
    }
    TextChar prev{-1, 1};
    bool first = true;
    while (i < pat.size() && (first || pat[i] != ']')) {
        TextChar c = charat(pat, i);
        if (c.code == '\\' && i + 1 < pat.size()) {
            c = charat(pat, ++i);
        } else if (c.code == '\\') {
            break;
        } else if (!first && c.code == '-' && i + 1 < pat.size() && pat[i + 1] != ']') {
            TextChar hi = charat(pat, ++i);
            addrange(*cls, prev, hi);
            prev = hi;
            i += static_cast<size_t>(hi.len);
            continue;
        } else if (!first && c.code == '-' && i + 1 >= pat.size()) {
            break;
        }
        addmember(*cls, c);
        prev = c;
        first = false;
        i += static_cast<size_t>(c.len);
    }
    if (i >= pat.size() || pat[i] != ']') {
        mlwrite("%%Character class not ended");
        return false;
    }
    sortranges(*cls);
    pe->folded = std::make_shared<const CharClass>(withothercase(*cls));
    pe->members = std::move(cls);
    *pos = i;
    return true;
}

int mcstr() {
    magical = 0;
    mcpat.clear();
    bool mayrepeat = false;
    for (size_t i = 0; i < pat.size(); i = nextchar(pat, i)) {
        int c = static_cast<unsigned char>(pat[i]);
        PatternElement pe;
        if (c == '^' && i == 0) {
            pe.kind = PE_LINE_START;
            magical = 1;
            mayrepeat = false;
        } else if (c == '$' && i + 1 == pat.size()) {
            pe.kind = PE_LINE_END;
            magical = 1;
            mayrepeat = false;
        } else if (c == '.') {
            pe.kind = PE_ANY;
            magical = 1;
            mayrepeat = true;
        } else if (c == '[') {
            magical = 1;
            if (!cclmake(&i, &pe)) {
                mcpat.assign(1, PatternElement{});
                tapcm.assign(1, PatternElement{});
                return STATUS_FALSE;
            }
            mayrepeat = true;
        } else if (c == '*' && mayrepeat) {
            mcpat.back().kind |= PE_REPEAT;
            magical = 1;
            mayrepeat = false;
            continue;
        } else {
            if (c == '\\' && i + 1 < pat.size()) {
                ++i;
                magical = 1;
            }
            pe = charelement(pat, i);
            mayrepeat = pe.value != '\n';
        }
        mcpat.push_back(std::move(pe));
    }
    tapcm.assign(mcpat.rbegin(), mcpat.rend());
    mcpat.emplace_back();
    tapcm.emplace_back();
    return STATUS_TRUE;
}

bool amatch(const PatternElement* pe, int direct, Line** pcwline, int* pcwoff) {
    Line* curline = *pcwline;
    int curoff = *pcwoff;
    if (pe->kind == PE_LINE_START) {
        if (curoff != 0)
            return false;
        ++pe;
    }
    if (pe->kind == PE_LINE_END) {
        if (curoff != curline->used)
            return false;
        ++pe;
    }
    for (; pe->kind != PE_END; ++pe) {
        TextChar c = stepchar(&curline, &curoff, direct);
        if (pe->kind & PE_REPEAT) {
            long k = 0, bytes = 0;  // the characters of the run, and their bytes
            while (c.code != '\n' && mceq(c, *pe)) {
                ++k;
                bytes += c.len;
                c = stepchar(&curline, &curoff, direct);
            }
            int back = direct == SCAN_FORWARD ? SCAN_REVERSE : SCAN_FORWARD;
            stepchar(&curline, &curoff, back);  // back over the character that ended the run
            for (;;) {
                long saved = mclen;
                if (amatch(pe + 1, direct, &curline, &curoff)) {
                    mclen += bytes;
                    *pcwline = curline;
                    *pcwoff = curoff;
                    return true;
                }
                mclen = saved;
                if (k-- == 0)
                    return false;
                bytes -= stepchar(&curline, &curoff, back).len;
            }
        }
        if (pe->kind == PE_LINE_START) {
            if (curoff != curline->used)
                return false;
            nextch(&curline, &curoff, SCAN_FORWARD);
            break;
        }
        if (pe->kind == PE_LINE_END) {
            if (curoff != 0)
                return false;
            nextch(&curline, &curoff, SCAN_REVERSE);
            break;
        }
        if (!mceq(c, *pe))
            return false;
        mclen += c.len;
    }
    *pcwline = curline;
    *pcwoff = curoff;
    return true;
}

// Appends the bytes of a character element to a lead's text, in scan order.
static void appendchar(std::string& text, const PatternElement& pe, int direct) {
    char bytes[4] = {static_cast<char>(pe.value)};
    int n = pe.len == 1 ? 1 : utf8encode(pe.value, bytes);
    if (direct == SCAN_REVERSE)
        std::reverse(bytes, bytes + n);
    text.append(bytes, static_cast<size_t>(n));
}

// What a scan's lead points into.
struct LeadStore {
    std::string text;        // the lead's text
    std::bitset<256> first;  // the bytes that may (or may not) begin a match
};

// What the text at the start of a match of the elements must hold, so that
// the scan tries amatch only where it can succeed: the offset a leading
// anchor names, else the leading run of plain characters, else the bytes
// that may begin a character of a leading single class.
static ScanLead magiclead(const PatternElement* pe, int direct, LeadStore& store) {
    static const std::bitset<256> notnewline = std::bitset<256>().set('\n').flip();
    ScanLead lead;
    if (pe->kind == PE_LINE_START) {
        lead.anchor |= AT_LINE_START;
        ++pe;
    }
    if (pe->kind == PE_LINE_END)
        lead.anchor |= AT_LINE_END;
    if (lead.anchor)
        return lead;
    for (; pe->kind == PE_CHAR; ++pe)
        appendchar(store.text, *pe, direct);
    lead.text = store.text;
    if (!store.text.empty())
        return lead;
    if (pe->kind == PE_ANY)
        lead.first = &notnewline;
    if (pe->kind == PE_CLASS || pe->kind == PE_NOT_CLASS) {
        lead.invert = pe->kind == PE_NOT_CLASS;
        store.first = lead.invert ? wholebytes(members(*pe)) : edgebytes(members(*pe), direct);
        lead.first = &store.first;
    }
    return lead;
}

int findmagic(const std::vector<PatternElement>& mcpatrn, int direct, TextPos from, Match* m, long* lines) {
    LeadStore store;
    LeadScan scan(magiclead(mcpatrn.data(), direct, store), direct, searchcase(), from);
    while (scan.advance()) {
        if (interrupted())
            return ctrlg(false, 0);
        TextPos end = scan.at();
        mclen = 0;
        if (amatch(mcpatrn.data(), direct, &end.line, &end.off)) {
            *m = inorder(direct, scan.at(), end);
            if (lines != nullptr)
                *lines = scan.lines();
            return STATUS_TRUE;
        }
    }
    return STATUS_FALSE;
}

int mcscanner(const std::vector<PatternElement>& mcpatrn, int direct, int beg_or_end) {
    Match m;
    long lines = 0;
    int s = findmagic(mcpatrn, direct, dotpos(), &m, &lines);
    return s == STATUS_TRUE ? found(direct, beg_or_end, m, lines) : s;
}

// Reading patterns and the search commands.

// A search pattern keeps its old value on an empty reply, and its prompt
// shows it; a replacement is what the reply says, the empty text too.
int readpattern(const char* prompt, std::string& target, bool srch) {
    std::string tpat = prompt;
    if (srch) {
        std::string shown;
        expandp(target, shown, PROMPT_PATTERN_BUDGET);
        tpat += " [" + shown + "]";
    }
    tpat += "<META>: ";
    std::string reply;
    int status = mlreplyt(tpat, reply, PATTERN_MAX + 1, metac, srch ? REPLY_PATTERN : REPLY_REPLACEMENT);
    if (status == STATUS_TRUE) {
        target = reply.substr(0, charcut(reply, PATTERN_MAX));
        if (srch) {
            tap = rvstrcpy(pat);
            if (magicmode())
                return mcstr();
            mcpat.assign(1, PatternElement{});
            tapcm.assign(1, PatternElement{});
        }
    } else if (status == STATUS_FALSE && !srch) {
        target.clear();
        status = STATUS_TRUE;
    } else if (status == STATUS_FALSE && !target.empty()) {
        status = STATUS_TRUE;
    }
    return status;
}

// Compiles pat when MAGIC mode needs a compiled pattern that is missing.
static bool compiledasneeded() {
    if (magicmode() && mcpat[0].kind == PE_END)
        return mcstr() == STATUS_TRUE;
    return true;
}

static int scanonce(int direct) {
    if (magicmode() && magical)
        return direct == SCAN_FORWARD ? mcscanner(mcpat, SCAN_FORWARD, LEAVE_AT_END)
                                      : mcscanner(tapcm, SCAN_REVERSE, LEAVE_AT_START);
    return direct == SCAN_FORWARD ? scanner(pat, SCAN_FORWARD, LEAVE_AT_END)
                                  : scanner(tap, SCAN_REVERSE, LEAVE_AT_START);
}

// Scans n times from dot; "Not found" when the last scan fails.
static int hunt(int direct, int n) {
    if (!compiledasneeded())
        return STATUS_FALSE;
    int status;
    do
        status = scanonce(direct);
    while (status == STATUS_TRUE && --n > 0);
    if (status == STATUS_FALSE)
        mlwrite("Not found");
    return status;
}

// The four search commands: a count of 0 searches once, a negative count
// searches the other way (with that way's prompt). The hunts reuse the
// pattern instead of asking.
static int searchcmd(int direct, bool prompted, int n) {
    if (n == 0)
        n = 1;
    if (n < 0) {
        direct ^= 1;
        n = negcount(n);
    }
    if (prompted) {
        int status = readpattern(direct == SCAN_FORWARD ? "Search" : "Reverse search", pat, true);
        if (status != STATUS_TRUE)
            return status;
    } else if ((direct == SCAN_FORWARD ? pat : tap).empty()) {
        mlwrite("No pattern set");
        return STATUS_FALSE;
    }
    int status = hunt(direct, n);
    showmatches(direct == SCAN_FORWARD);
    return status;
}

int forwsearch(int, int n) { return searchcmd(SCAN_FORWARD, true, n); }

int backsearch(int, int n) { return searchcmd(SCAN_REVERSE, true, n); }

int forwhunt(int, int n) { return searchcmd(SCAN_FORWARD, false, n); }

int backhunt(int, int n) { return searchcmd(SCAN_REVERSE, false, n); }

// Replace and query replace.

// The n bytes at dot, line breaks as newlines.
static std::string textatdot(long n) {
    std::string out;
    Line* lp = curwp->dot_line;
    int off = curwp->dot_offset;
    while (n-- > 0 && lp != curbp->header)
        out += static_cast<char>(nextch(&lp, &off, SCAN_FORWARD));
    return out;
}

// Deletes len bytes at dot (a line end counting one) and inserts text in
// their place; the messages name a failure of either step.
static int swaptext(long len, const std::string& text, const char* deletefailed) {
    if (ldelete(len, false) != STATUS_TRUE) {
        mlwrite(deletefailed);
        return STATUS_FALSE;
    }
    if (linsertstr(text) != STATUS_TRUE) {
        mlwrite("%%Out of memory while inserting");
        return STATUS_FALSE;
    }
    return STATUS_TRUE;
}

// Replaces the match at dot, remembering the text it removes.
static int replaceone(long matchlen, std::string* removed) {
    *removed = textatdot(matchlen);
    return swaptext(matchlen, rpat, "%%ERROR while deleteing");
}

// Moves dot back over n bytes, a line end counting one, as far as the
// start of the buffer.
static void backbytes(long n) {
    while (n > curwp->dot_offset && curwp->dot_line->prev != curbp->header) {
        n -= curwp->dot_offset + 1;
        curwp->dot_line = curwp->dot_line->prev;
        curwp->dot_offset = curwp->dot_line->used;
    }
    curwp->dot_offset -= static_cast<int>(std::min<long>(n, curwp->dot_offset));
    curwp->flags |= WIN_MOVE;
}

// Puts the text of the last replacement back in place of the replacement,
// leaving dot at its start.
static int undoone(Line* undoline, int undooff, const std::string& removed) {
    curwp->dot_line = undoline;
    curwp->dot_offset = undooff;
    backbytes(static_cast<long>(rpat.size()));
    if (swaptext(static_cast<long>(rpat.size()), removed, "%%ERROR while deleting") != STATUS_TRUE)
        return STATUS_FALSE;
    backbytes(static_cast<long>(removed.size()));
    return STATUS_TRUE;
}

// Puts dot at line n, offset off, as near as the text now allows.
static void gotoposition(int n, int off) {
    Line* lp = curbp->header->next;
    while (--n > 0 && lp != curbp->header)
        lp = lp->next;
    curwp->dot_line = lp;
    curwp->dot_offset = std::min(off, lp->used);
    curwp->flags |= WIN_MOVE;
}

// Moves dot one character on from a match that is skipped or that covered
// no text, so that no position matches twice; false when the end of the
// buffer leaves nothing more to scan.
static bool steponward() { return forwchar(false, 1) == STATUS_TRUE && curwp->dot_line != curbp->header; }

enum QueryAnswer { ANSWER_REPLACE, ANSWER_SKIP, ANSWER_ALL, ANSWER_UNDO, ANSWER_BACK, ANSWER_ABORT };

static const char QUERY_HELP[] = "(Y)es, (N)o, (!)Do rest, (U)ndo last, (^G)Abort, (.)Abort back, (?)Help: ";

// Reads keys until one of them answers the query.
static QueryAnswer queryanswer() {
    for (;;) {
        update(true);
        int c = tgetc();
        mlwrite("");
        switch (c) {
        case 'y': case ' ': return ANSWER_REPLACE;
        case 'n': return ANSWER_SKIP;
        case '!': return ANSWER_ALL;
        case 'u': return ANSWER_UNDO;
        case '.': return ANSWER_BACK;
        case ctrlchar('G'): return ANSWER_ABORT;
        case '?':
            mlwrite(QUERY_HELP);
            break;
        default:
            term.beep();
            mlwrite(QUERY_HELP);
            break;
        }
    }
}

static int replaces(bool query, int f, int n) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if (f && n < 0)
        return STATUS_FALSE;
    int status = readpattern(query ? "Query replace" : "Replace", pat, true);
    if (status != STATUS_TRUE)
        return status;
    status = readpattern("with", rpat, false);
    if (status == STATUS_ABORT)
        return status;
    if (!compiledasneeded())
        return STATUS_FALSE;

    long matchlen = static_cast<long>(pat.size());
    bool nlend = !pat.empty() && pat.back() == '\n';
    std::string shownpat, shownrpat;
    expandp(pat, shownpat, QUERY_PATTERN_BUDGET);
    expandp(rpat, shownrpat, QUERY_PATTERN_BUDGET);
    std::string prompt = "Replace '" + shownpat + "' with '" + shownrpat + "'? ";
    int startline = getcline();
    int startoff = curwp->dot_offset;
    Line* undoline = nullptr;
    int undooff = 0;
    std::string removed;
    long nummatch = 0, numsub = 0;

    bool more = !(f && n == 0);
    while (more) {
        if (interrupted())
            return ctrlg(false, 0);
        bool magicscan = magicmode() && magical;
        int found = magicscan ? mcscanner(mcpat, SCAN_FORWARD, LEAVE_AT_START) : scanner(pat, SCAN_FORWARD, LEAVE_AT_START);
        if (found == STATUS_ABORT)
            return found;
        if (!found)
            break;
        if (magicscan)
            matchlen = mclen;
        ++nummatch;
        bool lastline = curwp->dot_line->next == curbp->header;
        bool replace = true;
        if (query)
            showmatches(false);
        while (query) {
            mlwrite(prompt);
            QueryAnswer answer = queryanswer();
            if (answer == ANSWER_REPLACE)
                break;
            if (answer == ANSWER_ALL) {
                query = false;
                break;
            }
            if (answer == ANSWER_SKIP) {
                replace = false;
                break;
            }
            if (answer == ANSWER_BACK) {
                gotoposition(startline, startoff);
                mlwrite("Aborted!");
                return STATUS_FALSE;
            }
            if (answer == ANSWER_ABORT) {
                mlwrite("Aborted!");
                return STATUS_FALSE;
            }
            if (undoline == nullptr) {
                term.beep();
                continue;
            }
            if (undoone(undoline, undooff, removed) != STATUS_TRUE)
                return STATUS_FALSE;
            undoline = nullptr;
            --numsub;
            matchlen = static_cast<long>(removed.size());
        }
        if (replace) {
            if (replaceone(matchlen, &removed) != STATUS_TRUE)
                return STATUS_FALSE;
            if (query) {
                undoline = curwp->dot_line;
                undooff = curwp->dot_offset;
            }
            ++numsub;
        }
        bool onward = (replace && matchlen != 0) || steponward();
        more = onward && (!f || nummatch < n) && !(nlend && lastline);
    }
    mlwrite("%d substitutions", numsub);
    return STATUS_TRUE;
}

int sreplace(int f, int n) { return replaces(false, f, n); }

int qreplace(int f, int n) { return replaces(true, f, n); }
