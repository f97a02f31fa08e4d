/*
 * Runs macro language expressions through the evaluator and compares the text they yield, then
 * stores values in user and editor variables with set. An expression reaches macarg through the
 * global execstr, while whole commands go through docmd and prompts are answered by keys queued
 * beforehand. Variables, buffers and the key queue are shared state, so the steps inside a test
 * build on one another and their order matters. An expression that cannot be evaluated yields the
 * text ERROR.
 */
#include "support/editor.h"

#include <string>

#include "core.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

using EvalTest = EditorTest;

// The value of an expression written as a command line would write it.
std::string value(const std::string& expr) {
    std::string tok;
    // execstr borrows the characters of expr, so expr must stay alive until macarg has filled tok.
    execstr = expr.c_str();
    macarg(tok);
    return tok;
}

// Digits are gathered wherever they stand and other characters are skipped, while a minus sign
// flips the sign even in mid-number: "1-2" gathers 12 and gives -12, and "--5" flips twice and
// gives 5. Text without digits is 0.
TEST_F(EvalTest, NumberConversion) {
    struct Case {
        const char* text;
        int n;
    } cases[] = {{"12ab3", 123}, {"1-2", -12}, {"--5", 5}, {"TRUE", 0}, {"", 0}, {"-7", -7}};
    for (const Case& c : cases)
        EXPECT_EQ(strtoint(std::string_view(c.text)), c.n) << c.text;
}

// ERROR counts as false, like FALSE and zero. A bare T is true although its numeric value would be
// 0, so the number alone does not decide.
TEST_F(EvalTest, TruthValues) {
    EXPECT_FALSE(stobool("FALSE"));
    EXPECT_FALSE(stobool("ERROR"));
    EXPECT_FALSE(stobool("0"));
    EXPECT_TRUE(stobool("TRUE"));
    EXPECT_TRUE(stobool("12"));
    EXPECT_TRUE(stobool("T"));
}

// Division rounds toward zero and the remainder keeps the dividend's sign, so -7 by 2 gives -3 and
// -1. String positions count from 1: &rig abcdef 3 starts at c. Ranges past the end are clipped.
// Three letters are enough to pick a function, which is why &addition acts as &add.
TEST_F(EvalTest, Functions) {
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"&add 2 3", "5"},         {"&sub 2 3", "-1"},        {"&tim 4 5", "20"},
        {"&div 7 2", "3"},         {"&div -7 2", "-3"},       {"&mod -7 2", "-1"},
        {"&mod 7 -1", "0"},        {"&div 1 0", "ERROR"},     {"&neg 4", "-4"},
        {"&cat ab cd", "abcd"},    {"&lef abcdef 2", "ab"},   {"&rig abcdef 3", "cdef"},
        {"&mid abcdef 2 3", "bcd"}, {"&mid abc 2 9", "bc"},   {"&lef abc -1", ""},
        {"&rig abc 9", ""},        {"&not FALSE", "TRUE"},    {"&not 0", "TRUE"},
        {"&not ERROR", "TRUE"},    {"&not TRUE", "FALSE"},    {"&not 12", "FALSE"},
        {"&not T", "FALSE"},       {"&sle abc abd", "TRUE"},  {"&seq abc ABC", "FALSE"},
        {"&sgr b a", "TRUE"},      {"&equ 007 7", "TRUE"},    {"&les 1 2", "TRUE"},
        {"&gre 1 2", "FALSE"},     {"&addition 1 2", "3"},    {"&xyz", "ERROR"},
        {"&add &add 1 2 3", "6"},  {"\"x y\"", "x y"},        {"12ab", "12ab"},
        {"%nosuch", "ERROR"},      {"$nosuch", "ERROR"},      {"!x", "ERROR"},
        {"*label", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expr), c.result) << c.expr;
}

// Results keep the low 32 bits, read as signed: 65536 times 65536 is 2 to the 32nd and leaves 0.
// Dividing the smallest int by -1 gives ERROR, since the quotient does not fit, while the
// remainder is 0.
TEST_F(EvalTest, ArithmeticWrapsTo32Bits) {
    struct Case {
        const char* expr;
        const char* result;
    } cases[] = {
        {"&add 2147483647 1", "-2147483648"}, {"&sub -2147483648 1", "2147483647"},
        {"&tim 65536 65536", "0"},            {"&neg -2147483648", "-2147483648"},
        {"&neg 2147483647", "-2147483647"},   {"&div -2147483648 -1", "ERROR"},
        {"&mod -2147483648 -1", "0"},         {"&mod 7 0", "ERROR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(value(c.expr), c.result) << c.expr;
}

TEST_F(EvalTest, RamReadsTheKilobytesOfLinesInUse) {
    long empty = strtoint(value("$ram"));
    filltext(curbp, std::string(4000, 'x') + "\n" + std::string(400000, 'y'));
    long full = strtoint(value("$ram"));
    // 404000 / 1024 is about 394.5, so the difference of two whole kilobyte counts may be 394 or
    // 395.
    EXPECT_GE(full - empty, 394) << full;  // 404000 bytes of text and two records
    EXPECT_LE(full - empty, 395) << full;
    filltext(curbp, "");
    EXPECT_EQ(strtoint(value("$ram")), empty);
    EXPECT_EQ(docmd("set $ram 5"), STATUS_TRUE);
    EXPECT_EQ(strtoint(value("$ram")), empty);
}

TEST_F(EvalTest, LeftAfterLongerResult) {
    EXPECT_EQ(value("&cat abcdefgh ijklmnop"), "abcdefghijklmnop");
    EXPECT_EQ(value("&lef xyz 2"), "xy");
}

TEST_F(EvalTest, UserVariables) {
    EXPECT_EQ(docmd("set %count 5"), STATUS_TRUE);
    EXPECT_EQ(value("%count"), "5");
    EXPECT_EQ(docmd("set %count &add %count 1"), STATUS_TRUE);
    EXPECT_EQ(value("%count"), "6");
    EXPECT_EQ(docmd("5 set %x"), STATUS_TRUE);
    EXPECT_EQ(value("%x"), "5");
    // The quotes keep %q as text, so %p holds a name. &ind evaluates that name, and as the target
    // of set it writes to %q and leaves %p alone.
    docmd("set %p \"%q\"");
    docmd("set %q deep");
    EXPECT_EQ(value("&ind %p"), "deep");
    EXPECT_EQ(docmd("set &ind %p again"), STATUS_TRUE);
    EXPECT_EQ(value("%q"), "again");
    EXPECT_EQ(docmd("set nosuch 1"), STATUS_FALSE);
    EXPECT_EQ(message(), "%No such variable");
}

TEST_F(EvalTest, AHundredVariablesAtMost) {
    for (int i = 0; i < NUM_USER_VARIABLES; ++i)
        ASSERT_EQ(docmd("set %v" + std::to_string(i) + " 1"), STATUS_TRUE) << i;
    EXPECT_EQ(docmd("set %one-more 1"), STATUS_FALSE);
    EXPECT_EQ(message(), "%No such variable");
}

TEST_F(EvalTest, EditorVariables) {
    EXPECT_EQ(value("$fillcol"), "72");
    EXPECT_EQ(value("$ram"), "0");
    EXPECT_EQ(value("$sres"), "NORMAL");
    EXPECT_EQ(value("$curwidth"), "80");
    EXPECT_EQ(value("$pagelen"), "24");
    EXPECT_EQ(value("$cbufname"), "main");
    EXPECT_EQ(docmd("set $fillcol 60"), STATUS_TRUE);
    EXPECT_EQ(value("$fillcol"), "60");
    settext("one\ntwo\nthree");
    EXPECT_EQ(docmd("set $curline 3"), STATUS_TRUE);
    EXPECT_EQ(value("$curline"), "3");
    EXPECT_EQ(docmd("set $curcol 2"), STATUS_TRUE);
    EXPECT_EQ(value("$curcol"), "2");
    EXPECT_EQ(docmd("set $cbufname renamed"), STATUS_TRUE);
    EXPECT_EQ(curbp->name, "renamed");
    EXPECT_EQ(docmd("set $debug TRUE"), STATUS_TRUE);
    EXPECT_EQ(macbug, 1);
    macbug = 0;
    EXPECT_EQ(docmd("set $sres HIGH"), STATUS_TRUE);
    EXPECT_EQ(value("$sres"), "NORMAL");
    EXPECT_EQ(docmd("set $pagelen 2"), STATUS_FALSE);
    EXPECT_EQ(message(), "%Screen size out of range");
}

// A read takes one line and moves the buffer's position on, so the same expression gives a new
// value until the lines run out.
TEST_F(EvalTest, BufferLinesReadOneByOne) {
    filltext(bfind("data", true, 0), "first\nsecond");
    EXPECT_EQ(value("#data"), "first");
    EXPECT_EQ(value("#data"), "second");
    EXPECT_EQ(value("#data"), "ERROR");
    EXPECT_EQ(value("#nobuffer"), "ERROR");
}

TEST_F(EvalTest, PromptedValue) {
    type("answer\r");
    EXPECT_EQ(value("@\"Your name: \""), "answer");
    type("\x07");
    EXPECT_EQ(value("@x"), "ERROR");
}

TEST_F(EvalTest, SetFromKeyboard) {
    // The literals are split because a hex escape swallows any hex digit after it: \x18 followed
    // directly by a would be read as one escape. The same holds for \x1b before 7.
    keys("\x18" "a%v\r" "hello\r");
    EXPECT_EQ(gtusr("v"), "hello");
    keys("\x1b" "7\x18" "a%w\r");
    EXPECT_EQ(gtusr("w"), "7");
}

}  // namespace
