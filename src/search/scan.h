// The scanning core of the searches. A scan walks the current buffer from a
// position, a line at a time, in either direction; it looks for the places
// where a match may begin 16 bytes at a time and compares the pattern's
// bytes in blocks (memcmp, or the case table), reading a line end as a
// newline the way nextch does. Bytes compare through a case table chosen
// once per search. Matching by UTF-8 characters (in a UTF-8 locale only)
// belongs here as a rule of its own beside the byte tables, with its own
// start finder and comparison; the byte path stays as it is.
#pragma once

#include <bitset>
#include <string_view>

struct Line;

struct TextPos {
    Line* line;  // the line
    int off;     // byte offset in it, 0 to its used bytes (the line end)
};

// The value each byte compares as: itself when `exact`, otherwise with the
// letters 'a' to 'z' upper-cased.
const unsigned char* casetable(bool exact);

// Whether the text read forward from `from` begins with `p` under the
// table; reading a line break into the line `stop` fails (null: no stop).
// On success *past is the position after it.
bool readsforward(TextPos from, std::string_view p, const unsigned char* table, const Line* stop, TextPos* past);

constexpr int AT_LINE_START = 1;  // a match begins only at offset 0
constexpr int AT_LINE_END = 2;    // a match begins only at a line's end

// What the text read in the scan direction at a possible match start holds:
// the bytes of `text` (in scan order); else, when `text` is empty, a first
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
// `first` and the byte at s + gap fits `second`.
struct BytePair {
    ByteRule first;
    ByteRule second;
    int gap;
};

// The positions, in scan order from a starting position (itself first), at
// which the lead is read; never a position at the buffer's boundary in the
// scan direction.
class LeadScan {
public:
    LeadScan(const ScanLead& lead, int direct, const unsigned char* table, TextPos from);
    bool next();  // moves to the next such position; false at the boundary
    TextPos at() const { return at_; }      // the position found
    TextPos past() const { return past_; }  // past the lead's text from there, in the scan direction

private:
    enum Kind { BY_TEXT, BY_FIRST, BY_ANCHOR, EVERY };
    bool nextforward();
    bool nextreverse();
    int findforward(int from);
    int findreverse(int to);
    bool anchorok(const Line* lp, int off) const;
    bool breakstarts(const Line* lp) const;
    bool accept(TextPos p);

    ScanLead lead_;               // what a match begins with
    Kind kind_;                   // how the positions that may begin one are found
    int direct_;                  // SCAN_FORWARD or SCAN_REVERSE
    const unsigned char* table_;  // the case table
    BytePair pair_{};             // BY_TEXT: the bytes a start is tried on
    Line* line_;                  // the line being scanned
    int off_;                     // the next position in it to look at
    bool done_ = false;           // the boundary was reached
    TextPos at_{};                // the position found last
    TextPos past_{};              // past the lead from there
};
