// Completion in the prompts for file and buffer names: a tab completes the
// name typed so far, a second tab lists the names it may become.
#include "support/editor.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "input/complete.h"
#include "input/input.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/window.h"

namespace {

// Keys typed into a prompt before Return, the reply they give, and the
// times the bell rang.
struct Case {
    std::string typed;
    std::string reply;
    int beeps;
};

class CompleteTest : public EditorTest {
protected:
    void expectreplies(const char* prompt, int size, ReplyKind kind, const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            scripted.beeps = 0;
            type(c.typed + "\r");
            std::string reply;
            mlreply(prompt, reply, size, kind);
            EXPECT_EQ(reply, c.reply) << c.typed;
            EXPECT_EQ(scripted.beeps, c.beeps) << c.typed;
        }
    }

    void SetUp() override {
        EditorTest::SetUp();
        dir_ = tempdir();
        home_ = tempdir();
        for (const char* f : {"alpha.txt", "beta file.txt", "caf\xc3\xa9.txt", "caf\xc3\xa8s.txt", ".hidden",
                              "dir/inner.txt", "alpine/x"}) {
            std::string path = dir_ + "/" + f;
            if (size_t slash = path.rfind('/'); slash > dir_.size())
                mkdir(path.substr(0, slash).c_str(), 0700);
            writefile(path, "");
        }
        ASSERT_EQ(symlink("alpine", (dir_ + "/link").c_str()), 0);
        writefile(home_ + "/homefile.txt", "");
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        setenv("HOME", home_.c_str(), 1);
    }
    std::string dir_, home_;
};

TEST_F(CompleteTest, TabCompletesFileNames) {
    expectreplies("Find file: ", 4096, REPLY_FILE, {
        {"alph\t", "alpha.txt", 0},                // one match: whole
        {"alpi\t", "alpine/", 0},                  // a directory: with its slash
        {"lin\t", "link/", 0},                     // a link to one too
        {"al\t", "alp", 0},                        // several: as far as they agree
        {"zz\t", "zz", 1},                         // none
        {"bet\t", "beta file.txt", 0},             // a name with a space
        {"caf\t", "caf\xc3", 0},                   // in the C locale each byte is a character
        {"caf\xc3\xa9\t", "caf\xc3\xa9.txt", 0},
        {".h\t", ".hidden", 0},                    // hidden names when the reply begins with a dot
        {"\t", "", 1},                             // and only then
        {"di\tin\t", "dir/inner.txt", 0},          // into a directory
        {"~/ho\t", home_ + "/homefile.txt", 0},    // the home directory
        {"nodir/x\t", "nodir/x", 1},
        {"alph\x11\t", "alph\t", 0},               // a quoted tab is a tab
    });
    std::string reply;
    type("alph\t\r");  // a prompt of another kind takes the tab as a character
    mlreply("Message: ", reply, 80);
    EXPECT_EQ(reply, "alph\t");
    CharLocale utf8("C.UTF-8");
    scripted.beeps = 0;
    type("caf\t\r");  // they differ in a UTF-8 character: no byte of it
    mlreply("Find file: ", reply, 4096, REPLY_FILE);
    EXPECT_EQ(reply, "caf");
    EXPECT_EQ(scripted.beeps, 1);
}

// A second tab with several names lists them in a window while the prompt
// goes on; when the prompt ends the windows are as they were.
TEST_F(CompleteTest, SecondTabListsTheNames) {
    settext("first\nsecond");
    type("al\t");
    snapshot();
    type("\t");
    snapshot();
    type("h\t\r");
    std::string reply;
    ASSERT_EQ(mlreply("Find file: ", reply, 4096, REPLY_FILE), STATUS_TRUE);
    EXPECT_EQ(reply, "alpha.txt");
    ASSERT_EQ(scripted.screens.size(), 2u);
    EXPECT_EQ(scripted.snapshots[1], "Find file: alp");
    const std::vector<std::string>& listed = scripted.screens[1];
    auto rowof = [&listed](const std::string& text) {
        for (size_t r = 0; r < listed.size(); ++r)
            if (listed[r].compare(0, text.size(), text) == 0 && listed[r].find_first_not_of(' ', text.size()) == std::string::npos)
                return static_cast<int>(r);
        return -1;
    };
    EXPECT_GT(rowof("alpha.txt"), 0);
    EXPECT_EQ(rowof("alpine/"), rowof("alpha.txt") + 1);
    EXPECT_EQ(rowof("first"), 0) << "the current window keeps its text";
    EXPECT_EQ(scripted.screens[0][rowof("alpha.txt")].find("alpha.txt"), std::string::npos);
    EXPECT_EQ(wheadp->next, nullptr);
    EXPECT_EQ(curwp->top_row, 0);
    EXPECT_EQ(curwp->rows, 22);
    EXPECT_EQ(curbp->name, "main");
    EXPECT_EQ(bfind("Completions", false, 0)->flags & BUF_TEMP, BUF_TEMP);

    keys("\x18" "2\x18o");  // two windows, the lower one current
    Window* upper = wheadp;
    Line* top = upper->top_line;
    type("a\t\t\x07");
    std::string aborted;
    EXPECT_EQ(mlreply("Find file: ", aborted, 4096, REPLY_FILE), STATUS_ABORT);
    EXPECT_EQ(upper->buffer, curbp);
    EXPECT_EQ(upper->top_line, top);
    EXPECT_EQ(wheadp->next, curwp);
    EXPECT_EQ(curwp->next, nullptr);
}

TEST_F(CompleteTest, TabCompletesBufferNames) {
    for (const char* name : {"notes", "notebook", "other"})
        bfind(name, true, 0);
    expectreplies("Use buffer: ", 16, REPLY_BUFFER,
                  {{"ot\t", "other", 0}, {"no\t", "note", 0}, {"note\t", "note", 1}, {"x\t", "x", 1}, {"[L\t", "[L", 1}});
    keys("\x18" "bot\t\r");  // select-buffer
    EXPECT_EQ(curbp->name, "other");
}

}  // namespace
