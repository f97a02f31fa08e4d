// The scanning core of the searches. A scan walks the current buffer from a
// position, a line at a time, in either direction; it looks for the places
// where a match may begin 16 bytes at a time and compares the pattern's
// bytes in blocks (memcmp, or the case table), reading a line end as a
// newline the way nextch does. Bytes compare through a case table chosen
// once per search. In a UTF-8 locale a pattern whose bytes alone cannot
// tell (one holding a stray byte, or, folding case, a letter beyond ASCII)
// compares by character instead, with its own start finder; every other
// pattern takes the byte path, and a match begins and ends between
// characters.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

struct Line;

struct TextPos {
    Line* line;  // the line
    int off;     // byte offset in it, 0 to its used bytes (the line end)
};

inline bool operator==(const TextPos& a, const TextPos& b) { return a.line == b.line && a.off == b.off; }

// A match: where it begins and where it ends, in text order.
struct Match {
    TextPos start;  // its first byte
    TextPos end;    // just past its last
};

// The value each byte compares as: itself when `exact`, otherwise with the
// letters 'a' to 'z' upper-cased.
const unsigned char* casetable(bool exact);

// Whether the text read forward from `from` begins with `p` under the
// table (by character where CharText must compare it); reading a line
// break into the line `stop` fails (null: no stop). On success *past is
// the position after it.
bool readsforward(TextPos from, std::string_view p, const unsigned char* table, const Line* stop, TextPos* past);

constexpr int AT_LINE_START = 1;  // a match begins only at offset 0
constexpr int AT_LINE_END = 2;    // a match begins only at a line's end

// What the text read in the scan direction at a possible match start holds:
// the bytes of `text` (in scan order; by character where CharText must
// compare them); else, when `text` is empty, a first
// byte that is in `first` (or, with `invert`, is not; no `first`: any
// position). `anchor` instead keeps only the offsets it names.
struct ScanLead {
    std::string_view text;                   // bytes that begin the match
    const std::bitset<256>* first = nullptr;  // bytes that may begin it
    bool invert = false;                     // `first` holds the bytes that may not
    int anchor = 0;                          // AT_* bits
};

// A byte c fits when (c | mask) == want: mask 0 for one byte, 0x20 for a
// letter in either case.
struct ByteRule {
    unsigned char mask;
    unsigned char want;
};

// A match may start at offset s of a line only if the byte at s fits
// `first` and the byte at s + gap fits `second`, where a byte fits N rules
// when it fits one of them.
template <int N>
struct RulePair {
    ByteRule first[N];
    ByteRule second[N];
    int gap;
};
using BytePair = RulePair<1>;  // bytes under a case table
using CharPair = RulePair<3>;  // a character in any of its three forms

// A text compared by UTF-8 character: a character matches itself and, when
// folding, its upper and lower case where they take as many bytes; a
// stray byte matches only a stray byte. Every form of the text is as long
// as the text, and so is every match of it.
class CharText {
public:
    CharText() = default;
    CharText(std::string_view text, bool fold);  // the text in text order
    // Whether the text read forward from `from` begins with the text;
    // reading a line break into the line `stop` fails (null: no stop). On
    // success *past is the position after it.
    bool readsforward(TextPos from, const Line* stop, TextPos* past) const;
    // Whether the text read backward from `end` ends with the text, begun
    // between characters; on success *start is where it begins.
    bool readsbackward(TextPos end, TextPos* start) const;
    // The bytes a start is tried on, in text order: the first and the last
    // of the text's first line (forward) or of its last (in reverse), or a
    // line break that begins it in scan order.
    CharPair pair(int direct) const;

private:
    bool charfits(std::string_view line, size_t off, size_t i, size_t len) const;

    std::string forms_[3];  // the text, in upper case, in lower case
    int nforms_ = 1;        // the forms compared: 3 when folding
};

// The positions, in scan order from a starting position (itself first), at
// which the lead is read; never a position at the buffer's boundary in the
// scan direction, nor one inside a character.
class LeadScan {
public:
    LeadScan(const ScanLead& lead, int direct, const unsigned char* table, TextPos from);
    bool advance();  // moves to the next such position; false at the boundary
    TextPos at() const { return at_; }      // the position found
    TextPos past() const { return past_; }  // past the lead's text from there, in the scan direction
    long lines() const;                     // the lines from the start's line to the found position's, signed

private:
    enum Kind { BY_TEXT, BY_CHARS, BY_FIRST, BY_ANCHOR, EVERY };
    bool nextforward();
    bool nextreverse();
    int findforward(int from);
    int findreverse(int to);
    bool anchorok(const Line* lp, int off) const;
    bool breakstarts(const Line* lp) const;
    bool lineendlast(const Line* lp) const;
    bool accept(TextPos p);

    ScanLead lead_;               // what a match begins with
    Kind kind_;                   // how the positions that may begin one are found
    int direct_;                  // SCAN_FORWARD or SCAN_REVERSE
    const unsigned char* table_;  // the case table
    BytePair pair_{};             // BY_TEXT: the bytes a start is tried on
    CharText chars_;              // BY_CHARS: the lead's text by character
    CharPair charpair_{};         // BY_CHARS: the bytes a start is tried on
    Line* line_;                  // the line being scanned
    int off_;                     // the next position in it to look at
    bool done_ = false;           // the boundary was reached
    long moved_ = 0;              // lines moved on from the start's line
    TextPos at_{};                // the position found last
    TextPos past_{};              // past the lead from there
};
