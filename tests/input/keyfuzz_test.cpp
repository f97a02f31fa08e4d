// The key reader under random input: streams of plain letters and of the
// sequences terminals send (special keys with and without modifiers, mouse
// reports of both forms, pastes, reports that are no key) in random
// mixtures. Each sequence must come out as one key that is no text, each
// letter as itself, and in the editor no byte of a sequence may reach the
// text. VEDRA_FUZZ_ROUNDS and VEDRA_FUZZ_SEED give a longer run by hand,
// which prints what it read.
#include "support/editor.h"

#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "input/keyread.h"
#include "input/main.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"
#include "text/utf8.h"

namespace {

// A piece of input: a letter typed, or the bytes of a sequence.
struct Piece {
    std::string bytes;
    bool letter;
};

class KeyFuzz {
public:
    explicit KeyFuzz(unsigned seed) : rng_(seed) {}

    Piece next() {
        unsigned r = pick(100);
        if (r < 45)
            return {std::string(1, static_cast<char>('a' + pick(26))), true};
        Piece p{"", false};
        if (r < 60)
            p.bytes = modified();
        else if (r < 75)
            p.bytes = sgrmouse();
        else if (r < 80)
            p.bytes = x10mouse();
        else if (r < 85)
            p.bytes = paste();
        else
            p.bytes = other();
        return p;
    }

private:
    unsigned pick(unsigned n) { return rng_() % n; }
    std::string num(unsigned n) { return std::to_string(pick(n)); }

    // xterm's and rxvt's special keys, with and without modifiers.
    std::string modified() {
        static const char finals[] = "ABCDHFPQRS";
        static const char* const rxvt[] = {"\x1b[a", "\x1b[b", "\x1b[c", "\x1b[d", "\x1bOa", "\x1bOb", "\x1bOc", "\x1bOd"};
        char f = finals[pick(sizeof finals - 1)];
        switch (pick(6)) {
        case 0: return std::string("\x1b[") + f;
        case 1: return std::string("\x1bO") + f;
        case 2: return "\x1b[1;" + num(17) + f;
        case 3: return "\x1b[" + num(40) + ";" + num(17) + "~";
        case 4: return "\x1b[" + std::to_string(1 + pick(8)) + "$^@"[pick(3)];
        default: return rxvt[pick(std::size(rxvt))];
        }
    }

    // Reports in the SGR form: any button code, cell and ending, some cut
    // short of a number.
    std::string sgrmouse() {
        std::string s = "\x1b[<" + num(200);
        if (pick(10) != 0)
            s += ";" + num(120);
        if (pick(10) != 0)
            s += ";" + num(40);
        return s + (pick(2) ? "M" : "m");
    }

    // Old-style reports: three bytes of any value after escape [ M.
    std::string x10mouse() {
        std::string s = "\x1b[M";
        for (int i = 0; i < 3; ++i)
            s += static_cast<char>(0x20 + pick(224));
        return s;
    }

    // A paste of letters and line breaks.
    std::string paste() {
        std::string s = "\x1b[200~";
        for (unsigned i = pick(12); i > 0; --i)
            s += "abc\r\n"[pick(5)];
        return s + "\x1b[201~";
    }

    // Reports and keys that have no binding: function keys, a terminal's
    // answers, the Linux console's function keys, escape and a sequence.
    std::string other() {
        switch (pick(5)) {
        case 0: return "\x1b[" + std::to_string(11 + pick(24)) + "~";
        case 1: return "\x1b[?" + num(100) + ";" + num(10) + "c";
        case 2: return std::string("\x1b[[") + static_cast<char>('A' + pick(5));
        case 3: return "\x1b[" + num(1000) + ";" + num(1000) + "R";
        default: return "\x1b[" + std::to_string(201 + pick(10000)) + "~";  // no paste begins
        }
    }

    std::mt19937 rng_;
};

int rounds(int fallback) {
    const char* env = std::getenv("VEDRA_FUZZ_ROUNDS");
    return env != nullptr ? std::atoi(env) : fallback;
}

unsigned seedof(unsigned param) {
    const char* env = std::getenv("VEDRA_FUZZ_SEED");
    return env != nullptr ? static_cast<unsigned>(std::strtoul(env, nullptr, 10)) + param : param;
}

bool ahand() { return std::getenv("VEDRA_FUZZ_ROUNDS") != nullptr; }

// What a key is: a letter typed, or something that is no text.
bool istext(int code) { return code >= 0x20 && code <= 0x7E; }

class KeyFuzzTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void fuzz(const char* locale);

    // The key reader alone: each piece is one key, in order.
    void readerround(KeyFuzz& fuzz, long& bytes, long& keys) {
        std::vector<Piece> pieces;
        std::string input;
        for (int i = 0; i < 200; ++i) {
            pieces.push_back(fuzz.next());
            input += pieces.back().bytes;
        }
        bytes += static_cast<long>(input.size());
        type(input);
        for (const Piece& p : pieces) {
            ASSERT_TRUE(!scripted.keys.empty() || keyswaiting()) << "a piece took the ones after it: " << p.bytes;
            KeyEvent ev = readkey();
            ++keys;
            if (p.letter) {
                ASSERT_EQ(ev.code, p.bytes[0]) << "a letter was taken into a sequence";
            } else {
                ASSERT_FALSE(istext(ev.code)) << p.bytes.substr(1) << " gave " << ev.code;
                ASSERT_FALSE(ischarkey(ev.code)) << p.bytes.substr(1);
            }
        }
        ASSERT_TRUE(scripted.keys.empty() && !keyswaiting()) << "bytes left over";
        ASSERT_FALSE(scripted.ran_dry);
    }

    // The editor: whatever the sequences do, only typed or pasted letters
    // and line breaks are ever in the text, no more of each than came in.
    void editorround(KeyFuzz& fuzz, std::map<char, long>& typed, long& bytes) {
        std::string input;
        for (int i = 0; i < 100; ++i) {
            Piece p = fuzz.next();
            bool pasted = p.bytes.rfind("\x1b[200~", 0) == 0;
            for (char c : p.bytes)
                if ((p.letter || pasted) && c >= 'a' && c <= 'z')
                    ++typed[c];
            input += p.bytes;
        }
        bytes += static_cast<long>(input.size());
        type(input);
        while (!scripted.keys.empty() || keyswaiting() || keypushed())
            editstep();
        update(true);
        std::map<char, long> seen;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            for (char c : ltext(lp)) {
                ASSERT_TRUE(c >= 'a' && c <= 'z') << "a byte of a sequence in the text: " << static_cast<int>(c);
                ++seen[c];
            }
        for (const auto& [c, n] : seen)
            ASSERT_LE(n, typed[c]) << c;
        ASSERT_FALSE(scripted.ran_dry);
        if (linesbytes(curbp->header->next, curbp->header) > 20000) {  // a long run starts afresh now and then
            settext("");
            typed.clear();
        }
    }
};

// Rounds through the key reader, then as many through the editor.
void KeyFuzzTest::fuzz(const char* locale) {
    KeyFuzz fuzz(seedof(GetParam()));
    long bytes = 0, keys = 0;
    int n = rounds(400);
    for (int i = 0; i < n && !HasFatalFailure(); ++i)
        readerround(fuzz, bytes, keys);
    std::map<char, long> typed;
    long editorbytes = 0;
    for (int i = 0; i < n && !HasFatalFailure(); ++i)
        editorround(fuzz, typed, editorbytes);
    if (ahand())
        std::cout << locale << " seed " << seedof(GetParam()) << ": " << n << " rounds, " << bytes << " bytes read as "
                  << keys << " keys; " << editorbytes << " bytes through the editor\n";
}

TEST_P(KeyFuzzTest, EverySequenceIsOneKeyAndNoneReachesTheText) { fuzz("C"); }

INSTANTIATE_TEST_SUITE_P(Seeds, KeyFuzzTest, ::testing::Values(1u, 2u, 3u));

// The same in a UTF-8 locale, where the bytes of old-style reports from
// 0x80 up would otherwise start characters.
class Utf8KeyFuzzTest : public KeyFuzzTest {
    CharLocale locale_{"C.UTF-8"};
};

TEST_P(Utf8KeyFuzzTest, EverySequenceIsOneKeyAndNoneReachesTheText) { fuzz("C.UTF-8"); }

INSTANTIATE_TEST_SUITE_P(Seeds, Utf8KeyFuzzTest, ::testing::Values(4u, 5u));

}  // namespace
