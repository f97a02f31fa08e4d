#include "support/editor.h"

#include "screen/display.h"
#include "screen/tcap.h"

namespace {

using MessageTest = EditorTest;

TEST_F(MessageTest, Conversions) {
    struct Case {
        const char* expect;
        void (*write)();
    } cases[] = {
        {"-5", [] { mlwrite("%d", -5); }},
        {"0", [] { mlwrite("%d", 0); }},
        {"FF", [] { mlwrite("%x", 255); }},
        {"10", [] { mlwrite("%o", 8); }},
        {"123456789", [] { mlwrite("%D", 123456789L); }},
        {"12.34 0.05", [] { mlwrite("%f %f", 1234, 5); }},
        {"100%", [] { mlwrite("100%%"); }},
        {"%Macro not active", [] { mlwrite("%%Macro not active"); }},
        {"[Saving a.c]", [] { mlwrite("[Saving %s]", "a.c"); }},
        {"q", [] { mlwrite("%q"); }},
        {"ends", [] { mlwrite("ends%"); }},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(message(), c.expect);
    }
}

// Texts never send control characters or the bytes 0x80 to 0x9F (which
// terminals may take for controls) raw: only a format's newline goes out
// as it is.
TEST_F(MessageTest, ControlAndC1BytesShowEscaped) {
    mlwrite("%s", "a\x1b[2Jb\x9b" "c\td");
    EXPECT_EQ(message(), "a^[[2Jb\\233c^Id");
    EXPECT_EQ(ttcol, 15);
    EXPECT_EQ(ttcol, scripted.col);
    mlwrite("x\x9by\x01");
    EXPECT_EQ(message(), "x\\233y^A");
    mlwrite("\xe9\xa0");  // the other high bytes go out as they are
    EXPECT_EQ(message(), "\xe9\xa0");
}

TEST_F(MessageTest, MissingArgumentsWriteNothing) {
    mlwrite("a%sb%dc%x");
    EXPECT_EQ(message(), "abc");
    mlwrite("%d and %d", 7);
    EXPECT_EQ(message(), "7 and");
}

TEST_F(MessageTest, TrackedColumnFollowsOutput) {
    mlwrite("%d", -5);
    EXPECT_EQ(ttcol, 2);
    EXPECT_EQ(ttcol, scripted.col);
    mlwrite("Line %d/%d", 12, 345);
    EXPECT_EQ(ttcol, scripted.col);
}

TEST_F(MessageTest, MessageIsFollowedByOneErase) {
    update(false);
    scripted.reset_counts();
    mlwrite("hello");
    EXPECT_EQ(scripted.written, 5);
    EXPECT_EQ(scripted.eeols, 1);
    EXPECT_EQ(mpresf, 1);
}

TEST_F(MessageTest, MessageStaysUntilNextKey) {
    keys("\x18" "9");  // an unbound control-X key
    EXPECT_EQ(message(), "[Key not bound]");
    EXPECT_EQ(scripted.beeps, 1);
    keys("a");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(mpresf, 0);
}

// A 20-column terminal: the message line is written up to column 18.
class NarrowMessageTest : public EditorTest {
protected:
    void SetUp() override { start(24, 20); }
};

// Every writer stops before the last column, so the terminal never wraps,
// and the tracked column stays with the cursor.
TEST_F(NarrowMessageTest, LongMessagesAreCutBeforeTheLastColumn) {
    struct Case {
        const char* expect;
        void (*write)();
    } cases[] = {
        {"abcdefghijklmnopqrs", [] { mlwrite("abcdefghijklmnopqrstuvwxyz"); }},
        {"[Saving 0123456789a", [] { mlwrite("[Saving %s]\n", "0123456789abcdef"); }},
        {"Line 123456789/1234", [] { mlwrite("Line %d/%d", 123456789, 123456789); }},
        {"Fraction is 12345.6", [] { mlwrite("Fraction is %f", 1234567); }},
        {"eighteen character-", [] { mlwrite("%s%d", "eighteen character", -5); }},
        {"FFFFFFFFFFFFFFFF100", [] { mlwrite("FFFFFFFFFFFFFFFF%o%%", 64); }},
        {": describe-key ^X^F", [] {
             mlwrite(": describe-key ^X^");
             mlputs("F find-file");
         }},
    };
    for (const Case& c : cases) {
        c.write();
        EXPECT_EQ(message(), c.expect);
        EXPECT_EQ(ttcol, 19) << c.expect;
        EXPECT_EQ(scripted.col, 19) << c.expect;
        EXPECT_EQ(scripted.row, 23) << c.expect;
    }
}

}  // namespace
