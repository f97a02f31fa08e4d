// Every modified form of every special key bound by default does what its
// own binding says, else what the key without shift does, else what the
// plain key does; none leaves a byte behind.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/session.h"

namespace {

// Forty lines of words.
std::string wordlines() {
    std::string text;
    for (int n = 1; n <= 40; ++n)
        text += "line " + std::to_string(n) + " has some words\n";
    return text;
}

// A special key: its plain forms' final (a letter after escape [, or the
// number of escape [ n ~) and the keys that do what its control form's own
// binding does, when it has one.
struct Key {
    char letter;       // escape [ 1 ; m and this; 0 for a key of the tilde form
    int number;        // escape [ n ; m ~
    const char* ctrl;  // the keys of the control form's own command; null: the plain key's
};

const Key keys[] = {
    {'A', 0, nullptr},   {'B', 0, nullptr},   {'C', 0, "\x1b" "f"}, {'D', 0, "\x1b" "b"},
    {'H', 0, "\x1b<"},   {'F', 0, "\x1b>"},   {0, 1, "\x1b<"},      {0, 7, "\x1b<"},
    {0, 4, "\x1b>"},     {0, 8, "\x1b>"},     {0, 5, nullptr},      {0, 6, nullptr},
    {0, 3, "\x1b" "d"},
};

std::string plain(const Key& k) {
    return k.letter != 0 ? std::string("\x1b[") + k.letter : "\x1b[" + std::to_string(k.number) + "~";
}

// xterm's form with the modifier parameter m.
std::string xtermform(const Key& k, int m) {
    return k.letter != 0 ? "\x1b[1;" + std::to_string(m) + k.letter
                         : "\x1b[" + std::to_string(k.number) + ";" + std::to_string(m) + "~";
}

// rxvt's forms: shifted and control arrows, and the tilde keys' finals.
std::vector<std::pair<std::string, int>> rxvtforms(const Key& k) {
    if (k.letter >= 'A' && k.letter <= 'D') {
        char lower = static_cast<char>(k.letter - 'A' + 'a');
        return {{std::string("\x1b[") + lower, 2}, {std::string("\x1bO") + lower, 5}};
    }
    if (k.letter != 0)
        return {};
    std::string n = "\x1b[" + std::to_string(k.number);
    return {{n + "$", 2}, {n + "^", 5}, {n + "@", 6}};
}

// Where a key leaves dot and the screen: from line 12, column 9, the
// window's top on the first line, after
// which buffer-position says where dot is. The text is put back after a
// key that deletes.
std::string effect(Session& s, const std::string& key) {
    s.send("\x1b<\x1b" "12\x1bg\x1b" "9\x06\x07");
    EXPECT_TRUE(s.wait_row(23, "[Aborted]")) << s.screen();
    EXPECT_TRUE(s.wait_for([&] { return s.cursor() == std::make_pair(11, 9) && s.row(0) == "line 1 has some words"; }))
        << s.screen();
    s.send(key + "\x18=");
    EXPECT_TRUE(s.wait_for([&] { return s.row(23).rfind("Line ", 0) == 0; })) << s.screen();
    EXPECT_TRUE(s.wait_drawn()) << s.screen();
    std::string seen = s.row(23) + " | " + s.row(0) + " | " + s.row(11);
    s.send("\x1f");  // undo what a deleting key did; nothing else changed the text
    return seen;
}

struct Setting {
    const char* term;
    bool utf8;
};

class ModifiedKeys : public ::testing::TestWithParam<Setting> {};

TEST_P(ModifiedKeys, EveryFormDoesWhatItsBindingSays) {
    Session s(filesession(GetParam().term, wordlines(), GetParam().utf8));
    ASSERT_TRUE(s.wait_row(23, "[Read 40 lines]")) << s.screen();
    for (const Key& k : keys) {
        std::string plaineffect = effect(s, plain(k));
        std::string ctrleffect = k.ctrl != nullptr ? effect(s, k.ctrl) : plaineffect;
        auto expected = [&](int m) { return (m - 1) % 8 == 4 || (m - 1) % 8 == 5 ? ctrleffect : plaineffect; };
        for (int m = 2; m <= 8; ++m)
            EXPECT_EQ(effect(s, xtermform(k, m)), expected(m)) << xtermform(k, m).substr(1);
        for (const auto& [bytes, m] : rxvtforms(k))
            EXPECT_EQ(effect(s, bytes), expected(m)) << bytes.substr(1);
        if (k.letter != 0) {
            EXPECT_EQ(effect(s, "\x1bO5" + std::string(1, k.letter)), ctrleffect) << "escape O 5 " << k.letter;
        }
    }
    s.send("\x1b" "1\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0) << "the text is as it was read\n" << s.screen();
}

INSTANTIATE_TEST_SUITE_P(Terminfo, ModifiedKeys,
                         ::testing::Values(Setting{"xterm", false}, Setting{"xterm-256color", true},
                                           Setting{"screen-256color", false}, Setting{"vt100", false}),
                         [](const auto& info) {
                             return termtestname(info.param.term) + (info.param.utf8 ? "_utf8" : "_c");
                         });

}  // namespace
