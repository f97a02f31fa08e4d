#include "support/editor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "input/main.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

class ExecTest : public EditorTest {
protected:
    // Fills a buffer with lines and runs it.
    int runlines(const std::string& lines) {
        Buffer* bp = bfind("script", true, 0);
        filltext(bp, lines);
        return dobuf(bp);
    }
};

TEST_F(ExecTest, TokensWithQuotesAndEscapes) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"  a  b\tc", {"a", "b", "c"}},
        {"\"x y\" z", {"\"x y", "z"}},
        {"a~tb ~~ ~\"", {"a\tb", "~", "\""}},
        {"\"q~\"r\" s", {"\"q\"r", "s"}},
        {"end~", {"end"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const char* p = c.line;
        std::string tok;
        while (*p != '\0') {
            p = token(p, tok);
            if (!tok.empty())
                got.push_back(tok);
        }
        EXPECT_EQ(got, c.tokens) << c.line;
    }
}

TEST_F(ExecTest, NumericArgumentComesFirst) {
    settext("abcdefgh");
    EXPECT_EQ(docmd("4 forward-character"), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 4);
    EXPECT_EQ(docmd("forward-character 3"), STATUS_TRUE);
    EXPECT_EQ(dotoffset(), 5);
    EXPECT_EQ(docmd("no-such-command"), STATUS_FALSE);
    EXPECT_EQ(message(), "[No such Function]");
    EXPECT_EQ(docmd("-2 forward-character"), STATUS_FALSE);
}

TEST_F(ExecTest, PromptsTakeTokens) {
    EXPECT_EQ(docmd("insert-string \"two words\""), STATUS_TRUE);
    EXPECT_EQ(text(), "two words");
    EXPECT_EQ(docmd("insert-string"), STATUS_TRUE);  // no token left: an empty reply
}

TEST_F(ExecTest, Directives) {
    EXPECT_EQ(runlines("!if FALSE\n!if TRUE\ninsert-string a\n!en\n!el\ninsert-string b\n!en"), STATUS_TRUE);
    EXPECT_EQ(text(), "b");
    EXPECT_EQ(runlines("!if TRUE\ninsert-string c\n!else\ninsert-string d\n!endif\n!en"), STATUS_TRUE);
    EXPECT_EQ(text(), "bc");
    EXPECT_EQ(runlines("!IF TRUE"), STATUS_FALSE);
    EXPECT_EQ(message(), "%Unknown Directive");
}

TEST_F(ExecTest, GotoLabelsAndReturn) {
    EXPECT_EQ(runlines("set %n 0\n*top\nset %n &add %n 1\ninsert-string x\n!if &les %n 3\n!goto top\n!endif"),
              STATUS_TRUE);
    EXPECT_EQ(text(), "xxx");
    EXPECT_EQ(runlines("insert-string y\n!return\ninsert-string z"), STATUS_TRUE);
    EXPECT_EQ(text(), "xxxy");
    EXPECT_EQ(runlines("!goto nowhere"), STATUS_FALSE);
    EXPECT_EQ(message(), "%No such label");
    EXPECT_EQ(runlines("!goto top\n*top2\ninsert-string 1\n!return\n*top3\ninsert-string 2"), STATUS_TRUE);
    EXPECT_EQ(text(), "xxxy2");
}

TEST_F(ExecTest, ForceKeepsGoingButStatusShowsFailure) {
    settext("ab");
    curwp->dot_offset = 2;
    EXPECT_EQ(runlines("!force forward-character\ninsert-string z"), STATUS_TRUE);
    EXPECT_EQ(text(), "ab\nz");
    EXPECT_EQ(gtenv("status"), "TRUE");
    curwp->dot_line = curbp->header;
    curwp->dot_offset = 0;
    EXPECT_EQ(runlines("!force forward-character"), STATUS_TRUE);
    EXPECT_EQ(gtenv("status"), "FALSE");
}

TEST_F(ExecTest, FailingLineStopsRunAndMarksIt) {
    EXPECT_EQ(runlines("insert-string a\nbogus\ninsert-string b"), STATUS_FALSE);
    EXPECT_EQ(text(), "a");
    Buffer* bp = bfind("script", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_EQ(std::string(bp->dot_line->text, bp->dot_line->used), "bogus");
}

TEST_F(ExecTest, StoreAndRunNumberedMacro) {
    EXPECT_EQ(runlines("7 store-macro\n  insert-string m\n; a comment\n!endm\nexecute-macro-7\n2 execute-macro-7"),
              STATUS_TRUE);
    EXPECT_EQ(text(), "mmm");
    Buffer* bp = bfind("[Macro 07]", false, 0);
    ASSERT_NE(bp, nullptr);
    EXPECT_TRUE(bp->flags & BUF_TEMP);
    EXPECT_EQ(std::string(bp->header->next->text, bp->header->next->used), "insert-string m");
    EXPECT_EQ(bp->header->next->next, bp->header);
    EXPECT_EQ(docmd("41 store-macro"), STATUS_FALSE);
    EXPECT_EQ(message(), "Macro number out of range");
    EXPECT_EQ(docmd("store-macro"), STATUS_FALSE);
    EXPECT_EQ(message(), "No macro specified");
    EXPECT_EQ(docmd("execute-macro-8"), STATUS_FALSE);
    EXPECT_EQ(message(), "Macro not defined");
    EXPECT_EQ(docmd("!endm"), STATUS_TRUE);
}

TEST_F(ExecTest, ExecuteBufferCounts) {
    runlines("insert-string q");
    EXPECT_EQ(docmd("3 execute-buffer script"), STATUS_TRUE);
    EXPECT_EQ(text(), "qqqq");
    EXPECT_EQ(docmd("0 execute-buffer script"), STATUS_TRUE);
    EXPECT_EQ(text(), "qqqq");
    EXPECT_EQ(docmd("execute-buffer nosuch"), STATUS_FALSE);
    EXPECT_EQ(message(), "No such buffer");
}

TEST_F(ExecTest, ExecuteCommandLineFromKeyboard) {
    keys("\x1bxexecute-command-line\r" "3 insert-string ab\r");
    EXPECT_EQ(text(), "ababab");
}

TEST_F(ExecTest, NamedCommandRunsWithArgument) {
    keys("\x1b" "3\x1bxinsert-st ok\x1b");
    EXPECT_EQ(text(), "okokok");
    keys("\x1bxnothing\r");
    EXPECT_EQ(message(), "[No such function]");
}

TEST_F(ExecTest, DebugDisplayShowsLines) {
    macbug = 1;
    type("x");
    snapshot();
    type("\x07");
    EXPECT_EQ(runlines("insert-string 50%\ninsert-string never"), STATUS_FALSE);
    EXPECT_EQ(text(), "50%");
    EXPECT_EQ(message(), "[Macro aborted]");
}

}  // namespace
