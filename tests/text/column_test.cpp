#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "support/editor.h"
#include "text/column.h"
#include "text/utf8.h"

namespace {

TEST(DisplayColumns, WidthOfEachKindOfByte) {
    struct Case {
        std::string_view text;
        size_t off;
        int col, cols;
    } cases[] = {
        {"\t", 0, 0, 8},   {"\t", 0, 5, 3},   {"\t", 0, 7, 1},     {"\t", 0, 8, 8}, {"a", 0, 3, 1},
        {"\x01", 0, 0, 2}, {"\x1f", 0, 4, 2}, {"\x7f", 0, 1, 2},   {" ", 0, 0, 1},  {"\x80", 0, 0, 4},
        {"\xa0", 0, 0, 1}, {"\xff", 0, 0, 1}, {"ab\tc", 2, 2, 6}, {std::string_view("\0", 1), 0, 0, 2},
        {"\x9f", 0, 0, 4}, {"\xc3\xa9", 0, 0, 1}, {"\xc3\xa9", 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(charcols(c.text, c.off, c.col), c.cols) << static_cast<int>(c.text[c.off]) << " at " << c.col;
        EXPECT_EQ(nextcol(c.text, c.off, c.col), c.col + c.cols);
    }
}

TEST(DisplayColumns, EscapedFormOfAByte) {
    for (auto [byte, shown] : {std::pair{0x80, "\\200"}, {0x9b, "\\233"}, {0xe9, "\\351"}, {0xff, "\\377"}}) {
        char out[ESCAPE_COLS];
        escapebyte(static_cast<unsigned char>(byte), out);
        EXPECT_EQ(std::string(out, ESCAPE_COLS), shown);
    }
}

// The visible form a raw text takes: controls and C1 controls never go out
// as themselves, nor (in UTF-8) a byte that is no character.
TEST(DisplayColumns, VisibleFormOfAText) {
    auto visible = visibletext;
    struct Case {
        std::string_view text, c, utf8;
    } cases[] = {
        {"plain.txt", "plain.txt", "plain.txt"},
        {"e\x1b]0;x\x07\x7f", "e^[]0;x^G^?", "e^[]0;x^G^?"},
        {"\t\n", "^I^J", "^I^J"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"\x9b" "1", "\\233" "1", "\\233" "1"},
        {"\xc2\x9b", "\xc2\\233", "\\302\\233"},
        {"\xe6\x97\xa5\xe6\x97", "\xe6\\227\xa5\xe6\\227", "\xe6\x97\xa5\\346\\227"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(visible(c.text), c.c) << c.text;
    CharLocale utf8("C.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(visible(c.text), c.utf8) << c.text;
}

// One character of a text as the module sees it.
struct Piece {
    int len;   // bytes
    int cols;  // display columns, starting at column 0 of a line
    int code;  // code point, or the byte's value
};

// Splits a text into characters forward, and checks that stepping back
// from its end finds the same starts, and that the message line's width
// is the columns of the characters with a tab as ^I.
std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    std::vector<size_t> starts;
    int col = 0;
    int width = 0;
    for (size_t off = 0; off < text.size(); off = nextchar(text, off)) {
        starts.push_back(off);
        TextChar ch = charat(text, off);
        EXPECT_EQ(static_cast<size_t>(ch.len), nextchar(text, off) - off);
        int cols = charcols(text, off, col);
        out.push_back({ch.len, cols, ch.code});
        col += cols;
        width += text[off] == '\t' ? 2 : cols;
    }
    EXPECT_EQ(textcols(text), width) << text;
    std::vector<size_t> back;
    for (size_t off = text.size(); off > 0;) {
        off = prevchar(text, off);
        back.insert(back.begin(), off);
    }
    EXPECT_EQ(back, starts) << text;
    return out;
}

bool operator==(const Piece& a, const Piece& b) { return a.len == b.len && a.cols == b.cols && a.code == b.code; }

void PrintTo(const Piece& p, std::ostream* os) { *os << "{" << p.len << "," << p.cols << "," << p.code << "}"; }

struct CharCase {
    std::string_view text;
    std::vector<Piece> utf8;  // the characters in a UTF-8 locale
};

const CharCase CHAR_CASES[] = {
    {"a", {{1, 1, 'a'}}},
    {"caf\xc3\xa9", {{1, 1, 'c'}, {1, 1, 'a'}, {1, 1, 'f'}, {2, 1, 0xe9}}},
    {"\xce\xb1\xd0\xb4", {{2, 1, 0x3b1}, {2, 1, 0x434}}},                      // Greek alpha, Cyrillic de
    {"\xe6\x97\xa5x", {{3, 2, 0x65e5}, {1, 1, 'x'}}},                          // a CJK ideograph
    {"\xf0\x9f\x98\x80", {{4, 2, 0x1f600}}},                                   // an emoji
    {"e\xcc\x81\xcc\xa3", {{1, 1, 'e'}, {2, 0, 0x301}, {2, 0, 0x323}}},       // marks on a letter
    {"\xcc\x81", {{2, 1, 0x301}}},                                             // a mark with nothing before it
    {"\t\xcc\x81", {{1, 8, '\t'}, {2, 1, 0x301}}},                             // nor after a tab
    {"\xe6\x97\xa5\xcc\x81", {{3, 2, 0x65e5}, {2, 0, 0x301}}},                 // a mark on a wide character
    {"\xc2\x85", {{2, 8, 0x85}}},                                              // a C1 control: both bytes escaped
    {"\x80", {{1, 4, 0x80}}},                                                  // stray bytes
    {"\xc3", {{1, 4, 0xc3}}},
    {"\xc3z", {{1, 4, 0xc3}, {1, 1, 'z'}}},
    {"\xff", {{1, 4, 0xff}}},
    {"\xc3\xa9\xa9", {{2, 1, 0xe9}, {1, 4, 0xa9}}},                            // a continuation byte too many
    {"\xc0\xaf", {{1, 4, 0xc0}, {1, 4, 0xaf}}},                                // overlong forms
    {"\xe0\x80\xaf", {{1, 4, 0xe0}, {1, 4, 0x80}, {1, 4, 0xaf}}},
    {"\xf0\x80\x80\xaf", {{1, 4, 0xf0}, {1, 4, 0x80}, {1, 4, 0x80}, {1, 4, 0xaf}}},
    {"\xed\xa0\x80", {{1, 4, 0xed}, {1, 4, 0xa0}, {1, 4, 0x80}}},              // a surrogate
    {"\xf4\x90\x80\x80", {{1, 4, 0xf4}, {1, 4, 0x90}, {1, 4, 0x80}, {1, 4, 0x80}}},  // past U+10FFFF
    {"\xf4\x8f\xbf\xbf", {{4, 16, 0x10ffff}}},                                 // the last code point: not printable
    {"\xe6\x97", {{1, 4, 0xe6}, {1, 4, 0x97}}},                                // cut short
    {"\xf0\x9f\x98z", {{1, 4, 0xf0}, {1, 4, 0x9f}, {1, 4, 0x98}, {1, 1, 'z'}}},
    {"\x01\x7f", {{1, 2, 1}, {1, 2, 0x7f}}},
};

TEST(Characters, StepDecodeAndWidthInUtf8) {
    CharLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8mode);
    for (const CharCase& c : CHAR_CASES)
        EXPECT_EQ(pieces(c.text), c.utf8) << c.text;
}

// Outside UTF-8 every byte is a character: 0x80 to 0x9F escaped, the
// other bytes from 0xA0 up one column.
TEST(Characters, EveryByteIsOneInTheCLocale) {
    ASSERT_FALSE(utf8mode);
    for (const CharCase& c : CHAR_CASES) {
        std::vector<Piece> bytes;
        int col = 0;
        for (unsigned char b : c.text) {
            int cols = b == '\t' ? 8 - col % 8 : b < 0x20 || b == 0x7f ? 2 : b >= 0x80 && b < 0xa0 ? 4 : 1;
            bytes.push_back({1, cols, b});
            col += cols;
        }
        EXPECT_EQ(pieces(c.text), bytes) << c.text;
    }
}

TEST(Characters, CaseChangesOfTheSameLength) {
    CharLocale utf8("C.UTF-8");
    struct Case {
        std::string_view text;
        bool upper;
        std::string_view changed;  // empty: no change
    } cases[] = {
        {"a", true, "A"},
        {"A", true, ""},
        {"Z", false, "z"},
        {"\xc3\xa9", true, "\xc3\x89"},          // e acute
        {"\xce\xa3", false, "\xcf\x83"},         // sigma
        {"\xd0\xb4", true, "\xd0\x94"},          // Cyrillic de
        {"\xc3\xbf", true, "\xc5\xb8"},          // y diaeresis: another block, the same length
        {"\xe2\x93\x90", true, "\xe2\x92\xb6"},  // circled a
        {"\xc4\xb1", true, ""},                  // dotless i: its upper case is one byte
        {"\xc3\x9f", true, ""},                  // sharp s: no upper case of its own
        {"\xe6\x97\xa5", true, ""},
        {"\xc3", true, ""},                      // a stray byte
        {"1", true, ""},
    };
    for (const Case& c : cases) {
        char out[4];
        int n = recase(c.text, 0, c.upper, out);
        EXPECT_EQ(std::string(out, n), c.changed) << c.text;
    }
}

TEST(Characters, LettersAndDigits) {
    struct Case {
        std::string_view text;
        bool utf8, clocale;
    } cases[] = {
        {"a", true, true},     {"7", true, true},           {"_", false, false},
        {" ", false, false},   {"\xc3\xa9", true, false},   {"\xce\xb1", true, false},
        {"\xe6\x97\xa5", true, false},   {"\xe2\x80\x94", false, false},  // an em dash
        {"\xc3", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isalnumchar(charat(c.text, 0)), c.clocale) << c.text;
    CharLocale utf8("C.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(isalnumchar(charat(c.text, 0)), c.utf8) << c.text;
}

TEST(Characters, CutsBetweenCharacters) {
    struct Case {
        std::string_view text;
        size_t max, utf8;  // the cut at most max bytes long, in UTF-8
    } cases[] = {
        {"abc", 2, 2},       {"abc", 5, 3},       {"a\xc3\xa9", 2, 1}, {"a\xc3\xa9", 3, 3},
        {"\xe6\x97\xa5z", 2, 0}, {"\xa9\xa9", 1, 1}, {"\xc3\xa9", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charcut(c.text, c.max), std::min(c.max, c.text.size())) << c.text;
    CharLocale utf8("C.UTF-8");
    for (const Case& c : cases)
        EXPECT_EQ(charcut(c.text, c.max), c.utf8) << c.text;
}

TEST(Characters, EncodeGivesTheBytesDecodeReads) {
    for (int code : {0x41, 0x7f, 0x80, 0x7ff, 0x800, 0xffff, 0x10000, 0x10ffff}) {
        char out[4];
        int n = utf8encode(code, out);
        TextChar ch = utf8decode(std::string_view(out, n), 0);
        EXPECT_EQ(ch.code, code);
        EXPECT_EQ(ch.len, n);
    }
}

}  // namespace
