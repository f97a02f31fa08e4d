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

}  // namespace
