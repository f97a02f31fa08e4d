#include "input/keyseq.h"

#include <algorithm>
#include <string>
#include <vector>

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
constexpr int X10_BYTES = 3;      // the bytes after escape [ M of an old-style mouse report
constexpr int NUMBER_MAX = 100000;  // a parameter stops growing here

bool isfinal(int c) { return c >= 0x40 && c <= 0x7E; }
bool isintermediate(int c) { return c >= 0x20 && c <= 0x2F; }
bool digit(int c) { return c >= '0' && c <= '9'; }
bool alldigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return digit(c); }); }

// The numbers of a sequence's parameters, separated by ';': -1 for one
// that is empty or does not start with a digit.
std::vector<int> numbers(std::string_view params) {
    std::vector<int> out;
    for (size_t from = 0;;) {
        size_t end = std::min(params.find(';', from), params.size());
        int n = -1;
        for (size_t i = from; i < end && digit(params[i]); ++i)
            n = std::min((n < 0 ? 0 : n) * 10 + (params[i] - '0'), NUMBER_MAX);
        out.push_back(n);
        if (end == params.size())
            return out;
        from = end + 1;
    }
}

// The modifiers of xterm's parameter m: 1 plus 1 for shift, 2 for alt, 4
// for control and 8 for meta (taken as alt); higher bits (lock keys) and
// values below 2 add none.
int modifiers(int m) {
    if (m < 2)
        return 0;
    int bits = m - 1;
    return (bits & 1 ? KEY_SHIFT : 0) | (bits & 10 ? KEY_ALT : 0) | (bits & 4 ? KEY_CONTROL : 0);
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

// escape [ n and a final, with the modifiers added to a key that has them.
int numberedkey(int n, int mods) {
    int key = tildekey(n);
    if (key == KEY_UNKNOWN || (key == KEY_PASTE && mods != 0))
        return KEY_UNKNOWN;
    return key == KEY_PASTE ? key : key | mods;
}

// rxvt's finals after escape [ n: '$' with shift, '^' with control, '@'
// with both.
int rxvtmods(int final) {
    switch (final) {
    case '$': return KEY_SHIFT;
    case '^': return KEY_CONTROL;
    case '@': return KEY_CONTROL | KEY_SHIFT;
    default: return -1;
    }
}

// A report in the SGR form, escape [ < b ; x ; y and M (pressed, held) or
// m (let go). b holds the button in its low two bits, 32 for motion, 64
// for the wheel and 128 for the buttons past the third; the modifiers
// (4, 8, 16) change nothing. A report that is not whole reports nothing.
int sgrmouse(std::string_view params, bool released, MouseReport* mouse) {
    *mouse = MouseReport{};
    std::vector<int> n = numbers(params);
    if (n.size() != 3 || n[0] < 0 || n[1] < 1 || n[2] < 1)
        return KEY_POINTER;
    int b = n[0];
    int button = b & 3;
    mouse->col = n[1] - 1;
    mouse->row = n[2] - 1;
    if (b & 128)
        return KEY_POINTER;
    if (b & 64) {
        if (!released && button < 2)
            mouse->action = button == 0 ? MOUSE_WHEEL_UP : MOUSE_WHEEL_DOWN;
        return KEY_POINTER;
    }
    if (button == 3)
        return KEY_POINTER;
    mouse->button = button + 1;
    mouse->action = released ? MOUSE_RELEASE : (b & 32) ? MOUSE_DRAG : MOUSE_PRESS;
    return KEY_POINTER;
}

// A letter or other final after parameters: xterm gives the modifiers as
// the second number (escape [ 1 ; 5 C) or, after escape O, as the only one
// (escape O 5 P); rxvt's shifted arrows end in a to d after escape [, its
// arrows with control after escape O.
int finalkey(char intro, std::string_view params, int final) {
    int mods = 0;
    if (params.empty() && final >= 'a' && final <= 'd') {
        mods = intro == '[' ? KEY_SHIFT : KEY_CONTROL;
    } else if (!params.empty()) {
        std::vector<int> n = numbers(params);
        if (n.size() == 2)
            mods = modifiers(n[1]);
        else if (intro == 'O' && n.size() == 1)
            mods = modifiers(n[0]);
    }
    return KEY_FN | upperc(final) | mods;
}

}  // namespace

bool seqbyte(int c) { return c >= 0x20 && c <= 0x7E; }

bool seqdone(std::string_view seq) {
    if (seq.size() < 2)
        return false;
    if (seq[0] == '[' && seq[1] == '[')
        return seq.size() == 3;
    if (seq[0] == '[' && seq.back() == '$' && alldigits(seq.substr(1, seq.size() - 2)))
        return true;
    return isfinal(static_cast<unsigned char>(seq.back()));
}

int seqkey(std::string_view seq, MouseReport* mouse) {
    if (seq == "[I" || seq == "[O")
        return seq[1] == 'I' ? KEY_FOCUS_IN : KEY_FOCUS_OUT;
    if (seq.size() == 3 && seq[0] == '[' && seq[1] == '[') {
        int i = seq[2] - 'A';
        return i >= 0 && i < static_cast<int>(std::size(consolekeys)) ? consolekeys[i] : KEY_UNKNOWN;
    }
    int final = static_cast<unsigned char>(seq.back());
    std::string_view params = seq.substr(1, seq.size() - 2);
    bool csi = seq[0] == '[';
    if (csi && !params.empty() && params[0] == '<')
        return final == 'M' || final == 'm' ? sgrmouse(params.substr(1), final == 'm', mouse) : KEY_UNKNOWN;
    if (csi && rxvtmods(final) >= 0 && alldigits(params))
        return numberedkey(numbers(params)[0], rxvtmods(final));
    if (std::any_of(params.begin(), params.end(), [](char c) { return isintermediate(c); }))
        return KEY_UNKNOWN;
    if (csi && final == '~' && !params.empty()) {
        std::vector<int> n = numbers(params);
        return numberedkey(n[0], n.size() == 2 ? modifiers(n[1]) : 0);
    }
    if (csi && !params.empty() && !digit(params[0]) && params[0] != ';')
        return KEY_UNKNOWN;  // a private form (escape [ ? ...): a terminal's report, no key
    return finalkey(seq[0], params, final);
}

int readseq(int intro, const std::function<int()>& next, const std::function<void(int)>& unread, MouseReport* mouse) {
    std::string seq(1, static_cast<char>(intro));
    while (!seqdone(seq)) {
        int c = next();
        if (!seqbyte(c)) {
            unread(c);
            return KEY_UNKNOWN;
        }
        seq += static_cast<char>(c);
    }
    if (seq == "[M") {
        for (int i = 0; i < X10_BYTES; ++i)
            next();
        *mouse = MouseReport{};
        return KEY_POINTER;
    }
    return seqkey(seq, mouse);
}
