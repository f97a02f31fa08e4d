// Searching: the shared pattern state, plain and magic matching, search
// commands, replace and query replace.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct Line;

constexpr int PATTERN_MAX = 127;  // characters a pattern or replacement holds

// The display form of a pattern (expandp) gets at most this budget of
// characters in a search prompt, and in the query of query-replace.
constexpr int PROMPT_PATTERN_BUDGET = 64;
constexpr int QUERY_PATTERN_BUDGET = 42;

extern std::string pat;   // the search pattern; empty when none is set
extern std::string tap;   // pat reversed, for reverse scans
extern std::string rpat;  // the replacement string

constexpr int SCAN_FORWARD = 0;
constexpr int SCAN_REVERSE = 1;
constexpr int LEAVE_AT_START = 0;  // dot on the first character of the match
constexpr int LEAVE_AT_END = 1;    // dot just past the match

// Kinds of a compiled pattern element.
constexpr int PE_END = 0;
constexpr int PE_CHAR = 1;
constexpr int PE_ANY = 2;
constexpr int PE_CLASS = 3;
constexpr int PE_NOT_CLASS = 4;
constexpr int PE_LINE_START = 5;
constexpr int PE_LINE_END = 6;
constexpr int PE_REPEAT = 0x100;  // flag: zero or more times

struct CharClass;

struct PatternElement {
    int kind = PE_END;  // PE_* kind with the PE_REPEAT flag
    int value = 0;      // PE_CHAR: the character, a byte value or (in UTF-8 mode, of more than one byte) a code point
    int len = 1;        // PE_CHAR: the character's bytes
    int upper = 0;      // PE_CHAR of more than one byte: its upper case where that takes as many bytes, else itself
    int lower = 0;      // the same for its lower case
    std::shared_ptr<const CharClass> members;  // PE_CLASS, PE_NOT_CLASS: the members
    std::shared_ptr<const CharClass> folded;   // the members and their letters' other case
};

extern std::vector<PatternElement> mcpat;  // pat compiled, ended by PE_END
extern std::vector<PatternElement> tapcm;  // the same elements reversed
extern int magical;                        // the last compile met a meta-character
extern long mclen;                         // bytes covered by the last magic match, a line end counting one

int forwsearch(int f, int n);
int backsearch(int f, int n);
int forwhunt(int f, int n);
int backhunt(int f, int n);
int sreplace(int f, int n);
int qreplace(int f, int n);

struct Match;
struct TextPos;

int readpattern(const char* prompt, std::string& target, bool srch);
// The first match of a plain pattern (given in scan order) read in a
// direction from a position, moving nothing; false when there is none.
// *lines, when given, gets the lines from `from` to where the match begins
// in scan order, signed.
bool findplain(const std::string& patrn, int direct, TextPos from, Match* m, long* lines = nullptr);
// The same for compiled magic elements (mcpat forward, tapcm in reverse);
// STATUS_ABORT when the abort key stops a long scan. mclen is left as
// amatch leaves it.
int findmagic(const std::vector<PatternElement>& mcpatrn, int direct, TextPos from, Match* m, long* lines = nullptr);
// scanner and mcscanner: the same, and then dot goes to the match's end
// (LEAVE_AT_END) or start in scan order, and mclen holds its length.
int scanner(const std::string& patrn, int direct, int beg_or_end);
// STATUS_ABORT when the abort key stops a long scan ("[Aborted]" shown).
int mcscanner(const std::vector<PatternElement>& mcpatrn, int direct, int beg_or_end);
int mcstr();
bool amatch(const PatternElement* pe, int direct, Line** pcwline, int* pcwoff);
int nextch(Line** lp, int* off, int direct);
bool boundry(const Line* lp, int off, int direct);
bool eq(int bc, int pc);
const unsigned char* searchcase();  // the case table of the current window's buffer
bool expandp(const std::string& src, std::string& out, int budget);
std::string rvstrcpy(const std::string& src);
