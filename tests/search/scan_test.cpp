// The block scans against the scan defined position by position: random
// texts, patterns, modes, directions and starting points must give the same
// status, dot and match length; in the C locale byte by byte, in C.UTF-8
// character by character.
#include "support/editor.h"

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "core.h"
#include "search/isearch.h"
#include "search/search.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/utf8.h"

namespace {

// Text bytes: letters of both cases, the bytes beside the letters in ASCII
// ('@', '`', '_'), a line break inside a line, and a byte above 0x7F.
const std::vector<std::string> BYTES = {"a", "A", "b", "B", "n", "N", "@", "`", "_", "\n", "\xe1"};

class ScanTest : public EditorTest {
protected:
    std::mt19937 rng{7};
    std::vector<std::string> alphabet = BYTES;  // what texts are made of

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    std::string randomtext(int maxlen) {
        std::string s;
        for (int n = pick(maxlen + 1); n > 0; --n)
            s += alphabet[static_cast<size_t>(pick(static_cast<int>(alphabet.size())))];
        return s;
    }

    // Lines of random text, now and then long ones, now and then with a
    // line break byte inside a line; dot anywhere, the header included.
    void randombuffer() {
        Line* header = curbp->header;
        bempty(curbp);
        for (int n = pick(5); n > 0; --n)
            lappend(header, randomtext(pick(8) == 0 ? 300 : 6));
        int count = 0;
        for (Line* lp = header->next; lp != header; lp = lp->next)
            ++count;
        Line* lp = header;
        for (int k = pick(count + 1); k > 0; --k)
            lp = lp->next;
        curwp->dot_line = lp;
        curwp->dot_offset = pick(lp->used + 1);
        curbp->modes = pick(2) ? MODE_EXACT : 0;
    }

    // A pattern that is often in the text: a piece of the buffer (lines
    // joined by newlines), some letters in the other case; else random bytes.
    std::string randompattern() {
        std::string text;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            text += std::string(lp->text, lp->used) + "\n";
        if (text.empty() || pick(2) == 0) {
            std::string p = randomtext(4);
            return p.empty() ? "a" : p;
        }
        size_t start = static_cast<size_t>(pick(static_cast<int>(text.size())));
        std::string p = text.substr(start, 1 + static_cast<size_t>(pick(24)));
        for (char& c : p)
            if (std::isalpha(static_cast<unsigned char>(c)) && pick(4) == 0)
                c ^= 0x20;
        return p;
    }

    // The scan by its definition: from dot to the boundary, one position at
    // a time, `match` moves a copy of the position past what it matched.
    // With `lastend` the end of the last line is tried too.
    template <typename M>
    int slowscan(int direct, int beg_or_end, M match, bool lastend = false) {
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        for (;;) {
            bool last = boundry(lp, off, direct);
            if (last && (!lastend || lp == curbp->header))
                return STATUS_FALSE;
            Line* endline = lp;
            int endoff = off;
            bool inside = charstart(ltext(lp), static_cast<size_t>(off)) != static_cast<size_t>(off);
            if (!inside && match(&endline, &endoff)) {
                bool far = beg_or_end ^ direct;
                curwp->dot_line = far ? endline : lp;
                curwp->dot_offset = far ? endoff : off;
                return STATUS_TRUE;
            }
            if (last)
                return STATUS_FALSE;
            nextch(&lp, &off, direct);
        }
    }

    int slowplain(const std::string& p, int direct, int beg_or_end) {
        return slowscan(direct, beg_or_end, [&](Line** lp, int* off) {
            for (unsigned char pc : p)
                if (!eq(nextch(lp, off, direct), pc))
                    return false;
            return true;
        });
    }

    // A pattern anchored at a line's end matches at the last line's end.
    int slowmagic(const std::vector<PatternElement>& pe, int direct, int beg_or_end) {
        const PatternElement* lead = pe[0].kind == PE_LINE_START ? &pe[1] : &pe[0];
        bool lastend = direct == SCAN_FORWARD && lead->kind == PE_LINE_END;
        return slowscan(
            direct, beg_or_end,
            [&](Line** lp, int* off) {
                mclen = 0;
                return amatch(pe.data(), direct, lp, off);
            },
            lastend);
    }

    struct Outcome {
        int status;
        Line* line;
        int off;
        long len;
        bool operator==(const Outcome&) const = default;
    };

    // Runs a scan from dot, records where it left dot, and puts dot back.
    template <typename F>
    Outcome outcome(F scan) {
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        int status = scan();
        Outcome o{status, curwp->dot_line, curwp->dot_offset, status == STATUS_TRUE ? mclen : 0};
        curwp->dot_line = lp;
        curwp->dot_offset = off;
        return o;
    }

    // Random magic patterns of the pieces: the block scans give what amatch
    // gives tried at every position.
    void checkmagicscans(const std::vector<std::string>& pieces) {
        for (int round = 0; round < 20000; ++round) {
            randombuffer();
            pat.clear();
            for (int n = 1 + pick(4); n > 0; --n)
                pat += pieces[static_cast<size_t>(pick(static_cast<int>(pieces.size())))];
            curbp->modes |= MODE_MAGIC;
            ASSERT_EQ(mcstr(), STATUS_TRUE) << pat;
            int direct = pick(2), beg_or_end = pick(2);
            const std::vector<PatternElement>& pe = direct == SCAN_FORWARD ? mcpat : tapcm;
            Outcome slow = outcome([&] { return slowmagic(pe, direct, beg_or_end); });
            Outcome fast = outcome([&] { return mcscanner(pe, direct, beg_or_end); });
            ASSERT_EQ(fast, slow) << describe(pat, direct, beg_or_end);
        }
    }

    std::string describe(const std::string& p, int direct, int beg_or_end) {
        std::string text;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            text += std::string(lp->text, lp->used) + "|";
        return "pattern '" + p + "' direction " + std::to_string(direct) + " selector " +
               std::to_string(beg_or_end) + " modes " + std::to_string(curbp->modes) + " text " + text +
               " dot offset " + std::to_string(curwp->dot_offset);
    }
};

TEST_F(ScanTest, PlainScansMatchTheDefinition) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randompattern();
        int direct = pick(2), beg_or_end = pick(2);
        mclen = 0;
        Outcome slow = outcome([&] { return slowplain(p, direct, beg_or_end); });
        Outcome fast = outcome([&] { return scanner(p, direct, beg_or_end); });
        ASSERT_EQ(fast, slow) << describe(p, direct, beg_or_end);
    }
}

TEST_F(ScanTest, MagicScansMatchTheDefinition) {
    checkmagicscans({"a", "A", "n", "_", "@", "`", "\n", "\xe1", ".", "[ab]", "[^a]", "[A-B]", "[_`]", "[^\n]", "*", "*",
                     "^", "$", "\\.", "\\*"});
}

// The incremental search's test in place: the text from dot, read on
// through line ends but not past the last line, begins with the pattern.
TEST_F(ScanTest, IncrementalMatchInPlace) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randomtext(4);
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        bool expected = true;
        for (unsigned char pc : p) {
            bool atend = off == lp->used;
            int c = atend ? '\n' : lgetc(lp, off++);
            if (atend) {
                lp = lp->next;
                off = 0;
            }
            if ((atend && lp == curbp->header) || !eq(c, pc)) {
                expected = false;
                break;
            }
        }
        ASSERT_EQ(match_pat(p), expected) << describe(p, 0, 0);
    }
}

// Texts of UTF-8 characters: letters with an other case of the same
// length and without one (ß, whose upper case is longer), a wide
// ideograph, an emoji, and stray bytes that may meet to make characters.
class Utf8ScanTest : public ScanTest {
protected:
    CharLocale locale_{"C.UTF-8"};

    Utf8ScanTest() {
        alphabet = {"a", "A", "e", "\xc3\xa9", "\xc3\x89", "\xc3\x9f", "\xe1\xba\x9e", "\xcf\x83", "\xce\xa3",
                    "\xcf\x82", "\xcf\x89", "\xce\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80", "\xc3", "\xa9",
                    "\xe6\x97", "\xff", "\n"};
    }

    // A piece of the buffer's text (cut anywhere, inside a character too)
    // with some characters in their other case; else random characters.
    std::string randomcharpattern() {
        std::string piece = randompattern(), p;
        for (size_t i = 0, next; i < piece.size(); i = next) {
            next = nextchar(piece, i);
            char other[4];
            int n = pick(4) == 0 ? recase(piece, i, pick(2) == 0, other) : 0;
            p += n != 0 ? std::string(other, static_cast<size_t>(n)) : piece.substr(i, next - i);
        }
        return p;
    }

    // The character read from a position in a direction (a line end reads
    // as a newline), the position moving past it.
    static std::string_view textchar(Line** lp, int* off, int direct) {
        std::string_view text = ltext(*lp);
        size_t at = static_cast<size_t>(*off);
        if (direct == SCAN_FORWARD ? at == text.size() : at == 0) {
            nextch(lp, off, direct);
            return "\n";
        }
        size_t to = direct == SCAN_FORWARD ? nextchar(text, at) : prevchar(text, at);
        *off = static_cast<int>(to);
        return direct == SCAN_FORWARD ? text.substr(at, to - at) : text.substr(to, at - to);
    }

    // Whether a text character is the pattern's character at p[i], of len
    // bytes: as long, and its bytes or, folding, those of its upper or
    // lower case.
    static bool samechar(std::string_view t, const std::string& p, size_t i, size_t len, bool fold) {
        if (t.size() != len)
            return false;
        if (t == std::string_view(p).substr(i, len))
            return true;
        for (bool upper : {true, false}) {
            char other[4];
            int n = fold ? recase(p, i, upper, other) : 0;
            if (n != 0 && t == std::string_view(other, static_cast<size_t>(n)))
                return true;
        }
        return false;
    }

    // Whether the text read from a position in a direction holds the
    // pattern (in text order), character by character; the position moves
    // past what it read. In place, a line break into the header fails.
    bool readschars(const std::string& p, int direct, Line** lp, int* off, bool inplace) {
        bool fold = (curbp->modes & MODE_EXACT) == 0;
        for (size_t done = 0; done < p.size();) {
            size_t end = direct == SCAN_FORWARD ? nextchar(p, done) : p.size() - done;
            size_t start = direct == SCAN_FORWARD ? done : prevchar(p, end);
            std::string_view t = textchar(lp, off, direct);
            if ((inplace && *lp == curbp->header) || !samechar(t, p, start, end - start, fold))
                return false;
            done += end - start;
        }
        return true;
    }

    int slowchars(const std::string& p, int direct, int beg_or_end) {
        return slowscan(direct, beg_or_end, [&](Line** lp, int* off) { return readschars(p, direct, lp, off, false); });
    }
};

TEST_F(Utf8ScanTest, PlainScansMatchTheDefinitionByCharacter) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randomcharpattern();
        int direct = pick(2), beg_or_end = pick(2);
        mclen = 0;
        Outcome slow = outcome([&] { return slowchars(p, direct, beg_or_end); });
        Outcome fast = outcome([&] { return scanner(direct == SCAN_FORWARD ? p : rvstrcpy(p), direct, beg_or_end); });
        ASSERT_EQ(fast, slow) << describe(p, direct, beg_or_end);
    }
}

TEST_F(Utf8ScanTest, MagicScansMatchTheDefinitionByCharacter) {
    checkmagicscans({"a", "A", "\xc3\xa9", "\xc3\x89", "\xc3\x9f", "\xcf\x83", "\xce\xa3", "\xe6\x97\xa5", "\xc3",
                     "\xa9", "\n", ".", "[a\xc3\xa9]", "[^\xc3\xa9]", "[\xc3\xa0-\xc3\xbf]", "[\xce\xb1-\xcf\x89]",
                     "[^\n]", "[\xe3\x81\x81-\xe3\x82\x96]", "[\xf0\x9f\x98\x80-\xf0\x9f\x98\x8f]", "[\xa9]", "*",
                     "*", "^", "$", "\\\xc3\xa9"});
}

TEST_F(Utf8ScanTest, IncrementalMatchInPlaceByCharacter) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randomcharpattern();
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        bool expected = readschars(p, SCAN_FORWARD, &lp, &off, true);
        ASSERT_EQ(match_pat(p), expected) << describe(p, 0, 0);
    }
}

}  // namespace
