#include "search/scan.h"

#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core.h"
#include "search/search.h"
#include "text/line.h"
#include "text/utf8.h"

namespace {

using CaseTable = std::array<unsigned char, 256>;

constexpr CaseTable maketable(bool exact) {
    CaseTable t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<unsigned char>(exact ? c : upperc(c));
    return t;
}

constexpr CaseTable EXACT_TABLE = maketable(true);
constexpr CaseTable FOLD_TABLE = maketable(false);

unsigned char byteof(char c) { return static_cast<unsigned char>(c); }

bool allascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return byteof(c) < 0x80; });
}

bool folds(const unsigned char* table) { return table == FOLD_TABLE.data(); }

// Whether a position stands between two characters (in UTF-8 mode a
// position may stand inside one).
bool between(TextPos p) { return charstart(ltext(p.line), static_cast<size_t>(p.off)) == static_cast<size_t>(p.off); }

// Whether a text must be compared by character: in UTF-8 mode, when it
// holds a stray byte from 0x80 up (whose bytes in the text may belong to a
// character), or, folding case, a letter beyond ASCII that has another
// case. The bytes of any other text match only whole characters, and only
// those that the case table says match.
bool needschars(std::string_view text, const unsigned char* table) {
    if (!utf8mode)
        return false;
    for (size_t i = 0; i < text.size();) {
        if (byteof(text[i]) < 0x80) {
            ++i;
            continue;
        }
        TextChar ch = utf8decode(text, i);
        char other[4];
        if (ch.len == 1 || (folds(table) && (recase(text, i, true, other) || recase(text, i, false, other))))
            return true;
        i += static_cast<size_t>(ch.len);
    }
    return false;
}

bool isbreak(char pc, const unsigned char* table) { return table[byteof(pc)] == table['\n']; }

// Whether n text bytes equal n pattern bytes under the table.
bool samebytes(const char* text, const char* p, size_t n, const unsigned char* table) {
    if (table == EXACT_TABLE.data())
        return std::memcmp(text, p, n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (table[byteof(text[i])] != table[byteof(p[i])])
            return false;
    return true;
}

// The same with the text read backward from `end`: p[0] against end[-1].
bool samebackward(const char* end, const char* p, size_t n, const unsigned char* table) {
    for (size_t i = 0; i < n; ++i)
        if (table[byteof(*(end - 1 - i))] != table[byteof(p[i])])
            return false;
    return true;
}

// The bytes that compare as c under the table: c alone, or the two cases of
// a letter, which differ in bit 0x20 only.
ByteRule byterule(unsigned char c, const unsigned char* table) {
    unsigned char mask = table[c ^ 0x20] == table[c] ? 0x20 : 0;
    return {mask, static_cast<unsigned char>(c | mask)};
}

bool bytefits(char c, ByteRule r) { return (byteof(c) | r.mask) == r.want; }

template <int N>
bool fitsone(char c, const ByteRule (&rules)[N]) {
    for (ByteRule r : rules)
        if (bytefits(c, r))
            return true;
    return false;
}

template <int N>
bool allows(const RulePair<N>& p, const char* text, int s) {
    return fitsone(text[s], p.first) && fitsone(text[s + p.gap], p.second);
}

// The bytes a start is tried on: the first and the last of the lead's bytes
// (in scan order) before its first line break, or the line break itself when
// the lead begins with one. A match needs all of them in one line.
BytePair textpair(std::string_view text, int direct, const unsigned char* table) {
    size_t n = std::max<size_t>(std::min(text.find('\n'), text.size()), 1);
    ByteRule first = byterule(byteof(text[0]), table), last = byterule(byteof(text[n - 1]), table);
    int gap = static_cast<int>(n) - 1;
    return direct == SCAN_FORWARD ? BytePair{{first}, {last}, gap} : BytePair{{last}, {first}, gap};
}

// Starts are tried 16 at a time; a line too short for that is tried start
// by start.
constexpr int SCAN_BLOCK = 16;

// The bytes of the 16 at p that fit the rule, one bit each, the first byte
// in the lowest bit.
unsigned blockfits(const char* p, ByteRule r) {
#ifdef __SSE2__
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    b = _mm_or_si128(b, _mm_set1_epi8(static_cast<char>(r.mask)));
    b = _mm_cmpeq_epi8(b, _mm_set1_epi8(static_cast<char>(r.want)));
    return static_cast<unsigned>(_mm_movemask_epi8(b));
#else
    unsigned bits = 0;
    for (int j = 0; j < SCAN_BLOCK; ++j)
        bits |= static_cast<unsigned>(bytefits(p[j], r)) << j;
    return bits;
#endif
}

template <int N>
unsigned blockfits(const char* p, const ByteRule (&rules)[N]) {
    unsigned bits = 0;
    for (ByteRule r : rules)
        bits |= blockfits(p, r);
    return bits;
}

// The 16 starts from s that the pair allows, as bits; s + gap + 16 <= used.
template <int N>
unsigned blockstarts(const char* text, int s, const RulePair<N>& p) {
    return blockfits(text + s, p.first) & blockfits(text + s + p.gap, p.second);
}

// The first start in [from, last] that the pair allows, where last is
// used - gap - 1; `used` when none does.
template <int N>
int pairforward(const char* text, int used, int from, const RulePair<N>& p) {
    int last = used - p.gap - 1;
    int lastblock = last - (SCAN_BLOCK - 1);  // the last start of a block that stays in the line
    if (lastblock < 0) {
        for (; from <= last; ++from)
            if (allows(p, text, from))
                return from;
        return used;
    }
    for (int s = from; s <= last; s += SCAN_BLOCK) {
        int start = std::min(s, lastblock);
        unsigned bits = blockstarts(text, start, p) >> (s - start);
        if (bits != 0)
            return s + __builtin_ctz(bits);
    }
    return used;
}

// The last start whose pair lies before `to` that the pair allows, as the
// position after its pair (start + gap + 1); 0 when none does.
template <int N>
int pairreverse(const char* text, int used, int to, const RulePair<N>& p) {
    int last = to - p.gap - 1;
    if (used - p.gap < SCAN_BLOCK) {
        for (; last >= 0; --last)
            if (allows(p, text, last))
                return last + p.gap + 1;
        return 0;
    }
    for (int s = last; s >= 0; s -= SCAN_BLOCK) {
        int start = std::max(s - (SCAN_BLOCK - 1), 0);
        unsigned bits = blockstarts(text, start, p) & ((2u << (s - start)) - 1);
        if (bits != 0)
            return start + 31 - __builtin_clz(bits) + p.gap + 1;
    }
    return 0;
}

// Whether the text read backward from `from` begins with `p` (in scan
// order) under the table; on success *past is the position reached.
bool bytesbackward(TextPos from, std::string_view p, const unsigned char* table, TextPos* past) {
    Line* lp = from.line;
    size_t off = static_cast<size_t>(from.off), i = 0;
    for (;;) {
        size_t n = std::min(p.size() - i, off);
        if (!samebackward(lp->text + off, p.data() + i, n, table))
            return false;
        i += n;
        off -= n;
        if (i == p.size()) {
            *past = {lp, static_cast<int>(off)};
            return true;
        }
        if (!isbreak(p[i], table))
            return false;
        ++i;
        lp = lp->prev;
        off = static_cast<size_t>(lp->used);
    }
}

// Whether the text read forward from `from` begins with `p` under the
// table; the byte path of readsforward.
bool bytesforward(TextPos from, std::string_view p, const unsigned char* table, const Line* stop, TextPos* past) {
    Line* lp = from.line;
    size_t off = static_cast<size_t>(from.off), i = 0;
    for (;;) {
        size_t n = std::min(p.size() - i, static_cast<size_t>(lp->used) - off);
        if (!samebytes(lp->text + off, p.data() + i, n, table))
            return false;
        i += n;
        off += n;
        if (i == p.size()) {
            *past = {lp, static_cast<int>(off)};
            return true;
        }
        if (!isbreak(p[i], table) || lp->next == stop)
            return false;
        ++i;
        lp = lp->next;
        off = 0;
    }
}

}  // namespace

const unsigned char* casetable(bool exact) { return exact ? EXACT_TABLE.data() : FOLD_TABLE.data(); }

bool readsforward(TextPos from, std::string_view p, const unsigned char* table, const Line* stop, TextPos* past) {
    if (needschars(p, table))
        return CharText(p, folds(table)).readsforward(from, stop, past);
    return bytesforward(from, p, table, stop, past);
}

// recase leaves a character that keeps its case as it is, so each form
// holds the text's own bytes wherever the case changes nothing.
CharText::CharText(std::string_view text, bool fold) : forms_{std::string(text), std::string(text), std::string(text)} {
    if (!fold)
        return;
    nforms_ = 3;
    for (size_t i = 0; i < text.size(); i = nextchar(text, i)) {
        recase(text, i, true, &forms_[1][i]);
        recase(text, i, false, &forms_[2][i]);
    }
}

// Whether the text's character at i, of len bytes, is what the line holds
// at off: the bytes of one of its forms, and a stray byte only where the
// line has a stray byte too (not the first byte of a longer character).
bool CharText::charfits(std::string_view line, size_t off, size_t i, size_t len) const {
    if (line.size() - off < len)
        return false;
    bool same = false;
    for (int k = 0; k < nforms_ && !same; ++k)
        same = std::memcmp(line.data() + off, forms_[k].data() + i, len) == 0;
    return same && (len > 1 || byteof(forms_[0][i]) < 0x80 || charat(line, off).len == 1);
}

bool CharText::readsforward(TextPos from, const Line* stop, TextPos* past) const {
    const std::string& text = forms_[0];
    Line* lp = from.line;
    size_t off = static_cast<size_t>(from.off);
    for (size_t i = 0; i < text.size();) {
        std::string_view line = ltext(lp);
        if (off == line.size()) {
            if (text[i] != '\n' || lp->next == stop)
                return false;
            lp = lp->next;
            off = 0;
            ++i;
            continue;
        }
        size_t len = nextchar(text, i) - i;
        if (!charfits(line, off, i, len))
            return false;
        off += len;
        i += len;
    }
    *past = {lp, static_cast<int>(off)};
    return true;
}

// A match is as long as the text: it begins that many bytes back (a line
// break counting one), read forward from there.
bool CharText::readsbackward(TextPos end, TextPos* start) const {
    Line* lp = end.line;
    size_t back = forms_[0].size(), off = static_cast<size_t>(end.off);
    while (back > off) {
        back -= off + 1;
        lp = lp->prev;
        off = static_cast<size_t>(lp->used);
    }
    TextPos from{lp, static_cast<int>(off - back)}, past;
    if (!between(from) || !readsforward(from, nullptr, &past))
        return false;
    *start = from;
    return true;
}

CharPair CharText::pair(int direct) const {
    const std::string& text = forms_[0];
    size_t from = 0, to = text.size();  // the piece of the text the pair is taken from
    if (direct == SCAN_FORWARD) {
        to = std::max<size_t>(std::min(text.find('\n'), to), 1);
    } else {
        size_t nl = text.rfind('\n');
        if (nl != std::string::npos)
            from = nl + 1 < to ? nl + 1 : nl;
    }
    CharPair p{};
    for (int k = 0; k < 3; ++k) {
        const std::string& form = forms_[k < nforms_ ? k : 0];
        p.first[k] = {0, byteof(form[from])};
        p.second[k] = {0, byteof(form[to - 1])};
    }
    p.gap = static_cast<int>(to - from) - 1;
    return p;
}

LeadScan::LeadScan(const ScanLead& lead, int direct, const unsigned char* table, TextPos from)
    : lead_(lead), direct_(direct), table_(table), line_(from.line), off_(from.off) {
    kind_ = lead.anchor ? BY_ANCHOR : !lead.text.empty() ? BY_TEXT : lead.first ? BY_FIRST : EVERY;
    if (kind_ == BY_TEXT && utf8mode && !allascii(lead.text)) {
        std::string inorder(lead.text);
        if (direct == SCAN_REVERSE)
            std::reverse(inorder.begin(), inorder.end());
        if (needschars(inorder, table)) {
            kind_ = BY_CHARS;
            chars_ = CharText(inorder, folds(table));
            charpair_ = chars_.pair(direct);
        }
    }
    if (kind_ == BY_TEXT)
        pair_ = textpair(lead.text, direct, table);
}

bool LeadScan::advance() { return direct_ == SCAN_FORWARD ? nextforward() : nextreverse(); }

// A line break is found after the scan has moved past its line.
long LeadScan::lines() const {
    long moved = at_.line == line_ ? moved_ : moved_ - 1;
    return direct_ == SCAN_FORWARD ? moved : -moved;
}

// Forward, the positions of a line are its offsets up to its end, where the
// line break is read.
bool LeadScan::nextforward() {
    while (!done_) {
        Line* lp = line_;
        for (int i = findforward(off_); i < lp->used; i = findforward(i + 1))
            if (accept({lp, i})) {
                off_ = i + 1;
                return true;
            }
        if (boundry(lp, lp->used, SCAN_FORWARD)) {
            done_ = true;
            return lineendlast(lp) && accept({lp, lp->used});
        }
        line_ = lp->next;
        ++moved_;
        off_ = 0;
        if (breakstarts(lp) && accept({lp, lp->used}))
            return true;
    }
    return false;
}

// The end of the last line is a line end for a pattern anchored there,
// though no line break is read after it.
bool LeadScan::lineendlast(const Line* lp) const {
    return kind_ == BY_ANCHOR && (lead_.anchor & AT_LINE_END) && lp != curbp->header && off_ <= lp->used &&
           anchorok(lp, lp->used);
}

// In reverse a position reads the byte before it; at offset 0 it reads the
// line break before the line.
bool LeadScan::nextreverse() {
    while (!done_) {
        Line* lp = line_;
        for (int e = findreverse(off_); e > 0; e = findreverse(e - 1))
            if (accept({lp, e})) {
                off_ = e - 1;
                return true;
            }
        if (boundry(lp, 0, SCAN_REVERSE)) {
            done_ = true;
            break;
        }
        line_ = lp->prev;
        ++moved_;
        off_ = line_->used;
        if (breakstarts(lp) && accept({lp, 0}))
            return true;
    }
    return false;
}

// The first offset from `from` on in the line whose byte may begin a match;
// the line's length when none does.
int LeadScan::findforward(int from) {
    const Line* lp = line_;
    switch (kind_) {
    case BY_TEXT:
        return pairforward(lp->text, lp->used, from, pair_);
    case BY_CHARS:
        return pairforward(lp->text, lp->used, from, charpair_);
    case BY_FIRST:
        while (from < lp->used && (*lead_.first)[byteof(lp->text[from])] == lead_.invert)
            ++from;
        return from;
    case BY_ANCHOR:
        return from == 0 && lp->used > 0 && anchorok(lp, 0) ? 0 : lp->used;
    case EVERY:
        break;
    }
    return from;
}

// The last position up to `to` in the line whose byte before it may begin a
// match; 0 when none does.
int LeadScan::findreverse(int to) {
    const Line* lp = line_;
    switch (kind_) {
    case BY_TEXT:
        return pairreverse(lp->text, lp->used, to, pair_);
    case BY_CHARS:
        return pairreverse(lp->text, lp->used, to, charpair_);
    case BY_FIRST:
        while (to > 0 && (*lead_.first)[byteof(lp->text[to - 1])] == lead_.invert)
            --to;
        return to;
    case BY_ANCHOR:
        return to == lp->used && to > 0 && anchorok(lp, to) ? to : 0;
    case EVERY:
        break;
    }
    return to;
}

bool LeadScan::anchorok(const Line* lp, int off) const {
    return (!(lead_.anchor & AT_LINE_START) || off == 0) && (!(lead_.anchor & AT_LINE_END) || off == lp->used);
}

// Whether the line break read at the line's break position (its end
// forward, its start in reverse) may begin a match.
bool LeadScan::breakstarts(const Line* lp) const {
    switch (kind_) {
    case BY_TEXT:
    case BY_CHARS:
        return isbreak(lead_.text[0], table_);
    case BY_FIRST:
        return (*lead_.first)['\n'] != lead_.invert;
    case BY_ANCHOR:
        return anchorok(lp, direct_ == SCAN_FORWARD ? lp->used : 0);
    case EVERY:
        break;
    }
    return true;
}

bool LeadScan::accept(TextPos p) {
    at_ = past_ = p;
    if (utf8mode && !between(p))
        return false;
    switch (kind_) {
    case BY_TEXT:
        if (direct_ == SCAN_FORWARD)
            return bytesforward(p, lead_.text, table_, nullptr, &past_);
        return bytesbackward(p, lead_.text, table_, &past_);
    case BY_CHARS:
        if (direct_ == SCAN_FORWARD)
            return chars_.readsforward(p, nullptr, &past_);
        return chars_.readsbackward(p, &past_);
    default:
        return true;
    }
}
