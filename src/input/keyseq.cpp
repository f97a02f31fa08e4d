#include "input/keyseq.h"

#include <algorithm>
#include <string>

#include "core.h"

namespace {

// Function keys F1 to F20 and the numbers that escape [ n ~ gives them.
// F1 to F4 have the codes of the escape O P to S that xterm sends; the rest
// take the letter of their number in lower case (F5 is FNe), which no final
// byte gives, since final letters are folded to upper case.
struct FunctionKey {
    int number;  // n of escape [ n ~
    int key;
};
constexpr FunctionKey functionkeys[] = {
    {11, KEY_FN | 'P'}, {12, KEY_FN | 'Q'}, {13, KEY_FN | 'R'}, {14, KEY_FN | 'S'},  // F1-F4, rxvt
    {15, KEY_FN | 'e'}, {17, KEY_FN | 'f'}, {18, KEY_FN | 'g'}, {19, KEY_FN | 'h'},  // F5-F8
    {20, KEY_FN | 'i'}, {21, KEY_FN | 'j'}, {23, KEY_FN | 'k'}, {24, KEY_FN | 'l'},  // F9-F12
    {25, KEY_FN | 'm'}, {26, KEY_FN | 'n'}, {28, KEY_FN | 'o'}, {29, KEY_FN | 'p'},  // F13-F16
    {31, KEY_FN | 'q'}, {32, KEY_FN | 'r'}, {33, KEY_FN | 's'}, {34, KEY_FN | 't'},  // F17-F20
};

// The Linux console's F1 to F5: escape [ [ and a letter.
constexpr int consolekeys[] = {KEY_FN | 'P', KEY_FN | 'Q', KEY_FN | 'R', KEY_FN | 'S', KEY_FN | 'e'};

constexpr int PASTE_START = 200;  // escape [ 200 ~

bool isfinal(int c) { return c >= 0x40 && c <= 0x7E; }
bool isintermediate(int c) { return c >= 0x20 && c <= 0x2F; }
bool digit(int c) { return c >= '0' && c <= '9'; }

// The number that a CSI sequence's parameters start with; -1 when they do
// not start with a digit.
int firstnumber(std::string_view params) {
    if (params.empty() || !digit(params[0]))
        return -1;
    int n = 0;
    for (size_t i = 0; i < params.size() && digit(params[i]) && n < 1000; ++i)
        n = n * 10 + (params[i] - '0');
    return n;
}

// escape [ n ~
int tildekey(int n) {
    if (n >= 1 && n <= 9)
        return KEY_FN | ('0' + n);
    if (n == PASTE_START)
        return KEY_PASTE;
    for (const FunctionKey& f : functionkeys)
        if (f.number == n)
            return f.key;
    return KEY_UNKNOWN;
}

}  // namespace

bool seqbyte(int c) { return c >= 0x20 && c <= 0x7E; }

bool seqdone(std::string_view seq) {
    if (seq.size() < 2)
        return false;
    if (seq[0] == '[' && seq[1] == '[')
        return seq.size() == 3;
    return isfinal(static_cast<unsigned char>(seq.back()));
}

int seqkey(std::string_view seq) {
    if (seq == "[I" || seq == "[O")
        return seq[1] == 'I' ? KEY_FOCUS_IN : KEY_FOCUS_OUT;
    if (seq.size() == 3 && seq[0] == '[' && seq[1] == '[') {
        int i = seq[2] - 'A';
        return i >= 0 && i < static_cast<int>(std::size(consolekeys)) ? consolekeys[i] : KEY_UNKNOWN;
    }
    int final = static_cast<unsigned char>(seq.back());
    std::string_view params = seq.substr(1, seq.size() - 2);
    if (std::any_of(params.begin(), params.end(), [](char c) { return isintermediate(c); }))
        return KEY_UNKNOWN;
    if (seq[0] == '[' && final == '~' && !params.empty())
        return tildekey(firstnumber(params));
    if (seq[0] == '[' && !params.empty() && !digit(params[0]) && params[0] != ';')
        return KEY_UNKNOWN;  // a private form (escape [ ? ...): a terminal's report, no key
    return KEY_FN | upperc(final);
}

int readseq(int intro, int (*next)(), void (*unread)(int)) {
    std::string seq(1, static_cast<char>(intro));
    while (!seqdone(seq)) {
        int c = next();
        if (!seqbyte(c)) {
            unread(c);
            return KEY_UNKNOWN;
        }
        seq += static_cast<char>(c);
    }
    return seqkey(seq);
}
