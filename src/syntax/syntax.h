// Syntax definitions and the line engine that colours text with them.
//
// A syntax is a set of contexts (code, block comment, string, here-document
// and so on), the first of which is where a file starts. Each context has
// rules, tried together at every position (the leftmost match wins, the
// earlier rule on a tie): a rule colours its match and may enter another
// context or leave this one. The text that no rule matches takes the
// context's own class, except where one of the context's tokens (keywords,
// numbers, names) matches it. Only the rules decide which contexts are
// open; tokens never do, so the state at a line's end can be found without
// colouring the line.
//
// A line is coloured from the state it starts in alone, and gives the state
// the next line starts in: the stack of open contexts, each with the text
// that its closing rule refers to (a here-document's word, a raw string's
// delimiter). States are numbered by the syntax they belong to, so two
// states are the same exactly when their numbers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a piece of text is, for its colour. The order is that of classname.
enum SyntaxClass : unsigned char {
    SYN_NORMAL,
    SYN_COMMENT,
    SYN_STRING,
    SYN_NUMBER,
    SYN_KEYWORD,
    SYN_TYPE,
    SYN_FUNCTION,
    SYN_PREPROCESSOR,
    SYN_CONSTANT,
    SYN_OPERATOR,
    SYN_ERROR,
};
constexpr int NUM_SYNTAX_CLASSES = 11;
extern const char* const classname[NUM_SYNTAX_CLASSES];  // "normal", "comment", ...

// What a rule does besides colouring its match; the last two are tokens
// that match words instead of a pattern.
enum RuleKind : unsigned char {
    RULE_MATCH,     // nothing
    RULE_PUSH,      // enters its context after the match
    RULE_DEFER,     // enters its context when the line ends
    RULE_POP,       // leaves the context it is in
    RULE_CONTINUE,  // a match that ends the line keeps a line context open
    RULE_WORDS,     // a token: any of its words, standing as a word
    RULE_CALLS,     // a token: a word (not a number) followed by blanks and "("
};

struct SyntaxRule {
    RuleKind kind = RULE_MATCH;     // what it does
    SyntaxClass cls = SYN_NORMAL;   // the class of its match
    int target = -1;                // push and defer: the context entered
    std::string pattern;            // its pattern; in a delimited context, with %1 unexpanded
    std::vector<std::string> words; // RULE_WORDS: the words
    int line = 0;                   // its line in the definition file
};

struct SyntaxContext {
    std::string name;                // its name in the definition
    SyntaxClass cls = SYN_NORMAL;    // the class of its text that nothing matches
    bool line = false;               // it ends with its line, unless a continue rule keeps it
    bool delimited = false;          // its patterns name %1, the text that opened it
    std::vector<SyntaxRule> rules;   // what opens and closes contexts, in order of preference
    std::vector<SyntaxRule> tokens;  // what colours the text the rules leave, in order of preference
};

using SyntaxState = uint32_t;
constexpr SyntaxState SYNTAX_START = 0;  // the first context open alone

// One open context: the context and the text it was opened with (an index
// into the syntax's interned texts; 0 for none).
struct SyntaxFrame {
    uint16_t context;
    uint32_t opener;
};
inline bool operator==(SyntaxFrame a, SyntaxFrame b) { return a.context == b.context && a.opener == b.opener; }

struct SyntaxRuntime;  // compiled patterns and interned states, made when first needed
struct SyntaxRuntimeFree {
    void operator()(SyntaxRuntime* r) const;
};

struct Syntax {
    std::string name;                       // the definition file's name without ".syntax"
    std::string path;                       // the file it was read from
    std::vector<std::string> files;         // patterns of the file names it is for
    std::vector<std::string> interpreters;  // programs on a "#!" first line it is for
    std::string wordchars = "A-Za-z0-9_";   // the bytes of a word besides those beyond ASCII, as the inside of a bracket expression
    bool caseless = false;                  // words of RULE_WORDS match in either case
    std::vector<SyntaxContext> contexts;    // the first is where a file starts
    std::unique_ptr<SyntaxRuntime, SyntaxRuntimeFree> runtime;  // null until compiled
};

// Compiles every pattern of a syntax; false with `error` naming the file,
// the line and what is wrong.
bool syntaxcompile(Syntax& syn, std::string& error);

// A piece of a line and its class.
struct ClassSpan {
    size_t start;
    size_t end;
    SyntaxClass cls;
};

// Text is searched for a rule's match within a window this long from the
// position reached, so that the work of one step is bounded on any line.
constexpr size_t SCAN_WINDOW = 64 * 1024;
// Contexts open at once, at most; a push beyond is coloured but enters none.
constexpr size_t SCAN_DEPTH = 32;

// A scan through one line in progress.
struct LineScan {
    std::vector<SyntaxFrame> frames;    // the contexts open at pos, innermost last
    std::vector<SyntaxFrame> deferred;  // the contexts the line's end enters, in the order met
    SyntaxState start = SYNTAX_START;   // the state the line began in
    size_t pos = 0;                     // how far the line is scanned
    bool continued = false;             // a continue rule matched at the line's end
    bool changed = false;               // a rule opened or closed a context
};

// Begins a scan of a line that starts in `state`.
void scanbegin(Syntax& syn, SyntaxState state, LineScan& scan);
// Scans on until at least `stop` (or the line's end). With `spans`, adds
// the classes of the text scanned from `from` on to them (text of no class
// gets no span; adjacent pieces of one class are one span).
void scanon(Syntax& syn, LineScan& scan, std::string_view text, size_t stop, std::vector<ClassSpan>* spans,
            size_t from = 0);
// The state the next line begins in, once the scan reached the line's end.
SyntaxState scanend(Syntax& syn, LineScan& scan);

// The state after a whole line that starts in `state`.
SyntaxState lineend(Syntax& syn, SyntaxState state, std::string_view text);
// The classes of the line's bytes from `from` up to at least `upto`
// (bounded by a window past it on a long line); the state after it when
// the line was scanned to its end, else with `*whole` false.
SyntaxState colourline(Syntax& syn, SyntaxState state, std::string_view text, size_t from, size_t upto,
                       std::vector<ClassSpan>& spans, bool* whole = nullptr);

// The contexts open in a state, innermost last, by name; for tests and
// messages.
std::vector<std::string> statecontexts(const Syntax& syn, SyntaxState state);
