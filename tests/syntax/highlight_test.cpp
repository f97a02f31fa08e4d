// Syntax colour in the editor: the screen after each key against a fresh
// colouring of its lines, the states after random edits against states
// worked out from scratch, the work left to the pauses, rows drawn from a
// guess and drawn again, and the commands and the variable.
#include "support/editor.h"

#include <sys/stat.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "input/main.h"
#include "macro/eval.h"
#include "screen/display.h"
#include "screen/face.h"
#include "support/files.h"
#include "syntax/highlight.h"
#include "syntax/synlist.h"
#include "syntax/syntax.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

class HighlightTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        addsyntaxdir(std::string(VEDRA_SOURCE_DIR) + "/syntax");
    }

    // Fills the current buffer, names its file (which chooses its syntax)
    // and shows it from the top.
    void open(const std::string& file, const std::string& content) {
        settext(content);
        curbp->file_name = file;
        curwp->flags |= WIN_HARD;
        update(true);
    }

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            out.emplace_back(ltext(lp));
        return out;
    }

    // Every line's start state, worked out from the top.
    std::vector<SyntaxState> fresh(Syntax& syn) const {
        std::vector<SyntaxState> out;
        SyntaxState s = SYNTAX_START;
        for (const std::string& l : lines()) {
            out.push_back(s);
            s = lineend(syn, s, l);
        }
        return out;
    }

    // The face of each byte of the lines from the window's top, from a
    // fresh colouring: the faces the rows must show.
    std::vector<std::string> freshfaces(Syntax& syn) const {
        std::vector<std::string> out;
        std::vector<std::string> all = lines();
        std::vector<SyntaxState> starts = fresh(syn);
        long top = 0;
        for (const Line* lp = curbp->header->next; lp != curwp->top_line; lp = lp->next)
            ++top;
        for (long i = top; i < static_cast<long>(all.size()) && i - top < curwp->rows; ++i) {
            const std::string& l = all[static_cast<size_t>(i)];
            std::string faces(l.size(), static_cast<char>('a' + FACE_TEXT));
            std::vector<ClassSpan> spans;
            colourline(syn, starts[static_cast<size_t>(i)], l, 0, l.size(), spans);
            for (const ClassSpan& s : spans)
                for (size_t b = s.start; b < s.end; ++b)
                    faces[b] = static_cast<char>('a' + FACE_COMMENT + s.cls - SYN_COMMENT);
            out.push_back(faces);
        }
        return out;
    }

    // The faces the terminal shows on the window's rows, as far as each
    // line's text goes.
    std::vector<std::string> shownfaces(size_t rows, const std::vector<std::string>& widths) const {
        std::vector<std::string> out;
        for (size_t r = 0; r < rows; ++r)
            out.push_back(scripted.faces[r].substr(0, widths[r].size()));
        return out;
    }

    void expectscreen(Syntax& syn, const std::string& what) {
        std::vector<std::string> want = freshfaces(syn);
        EXPECT_EQ(shownfaces(want.size(), want), want) << what;
    }

    void expectstates(Syntax& syn, const std::string& what) {
        std::vector<SyntaxState> want = fresh(syn);
        for (size_t i = 0; i < want.size(); ++i) {
            SyntaxState got = 0;
            ASSERT_TRUE(syntaxstate(curbp, static_cast<long>(i), &got)) << what << ": line " << i << " not known";
            ASSERT_EQ(got, want[i]) << what << ": line " << i;
        }
    }

    // Runs the pauses' steps until nothing is left.
    void catchup() {
        for (int guard = 0; syntaxbehind() && guard < 100000; ++guard)
            syntaxstep();
        EXPECT_FALSE(syntaxbehind());
    }

    Syntax* c() {
        std::string error;
        Syntax* syn = syntaxbyname("c", error);
        EXPECT_NE(syn, nullptr) << error;
        return syn;
    }
};

TEST_F(HighlightTest, RandomEditsAgreeWithAFreshColouring) {
    const std::vector<std::string> pieces = {"/*", "*/", "\"", "\\", "//", "'", "#", "x", " ", "if", "1", "\n"};
    std::mt19937 rng(17);
    std::string content;
    for (int i = 0; i < 80; ++i)
        content += pieces[rng() % (pieces.size() - 1)] + (rng() % 3 == 0 ? "\n" : "");
    open("random.c", content);
    Syntax* syn = c();
    ASSERT_NE(syn, nullptr);
    for (int edit = 0; edit < 400; ++edit) {
        // Dot somewhere, then a key that inserts, breaks, joins or deletes.
        std::string key;
        for (int n = static_cast<int>(rng() % 30); n > 0; --n)
            key += rng() % 2 ? "\x0e" : "\x10";  // next or previous line
        key += std::string(rng() % 6, '\x06');    // forward characters
        switch (rng() % 8) {
        case 0: key += "\x04"; break;              // delete the next character
        case 1: key += "\x08"; break;              // delete the one before
        case 2: key += "\x0f"; break;              // open a line
        case 3: key += "\x0b\x0b\x0b"; break;      // kill a line and its break, and more
        case 4: key += "\x19"; break;              // yank it back, lines and all
        case 5: key += "\x1f"; break;              // undo
        default: key += pieces[rng() % pieces.size()]; break;
        }
        std::string what = "edit " + std::to_string(edit) + ":";
        for (char k : key)
            what += " " + std::to_string(static_cast<unsigned char>(k));
        keys(key);
        expectscreen(*syn, what);
        catchup();
        expectstates(*syn, what);
    }
}

TEST_F(HighlightTest, OpenedCommentCostsTheScreenAndThePausesDoTheRest) {
    std::string content;
    for (int i = 0; i < 5000; ++i)
        content += "int f" + std::to_string(i) + "(void) { return \"s\"; }\n";
    open("many.c", content);
    Syntax* syn = c();
    ASSERT_NE(syn, nullptr);
    catchup();
    keys("/");
    expectscreen(*syn, "after /");
    EXPECT_FALSE(syntaxbehind());  // one slash changes no state
    keys("*");
    expectscreen(*syn, "after /*");
    EXPECT_TRUE(syntaxbehind());   // the lines below the screen wait for the pauses
    SyntaxState s;
    EXPECT_FALSE(syntaxstate(curbp, 4000, &s));
    pause(100);
    expectstates(*syn, "in the pauses after /*");
    keys("*/");
    expectscreen(*syn, "after /**/");
    pause(100);
    expectstates(*syn, "after /**/");
}

TEST_F(HighlightTest, RowsBelowALongLineAreGuessedThenDrawnAgain) {
    // The first line opens a comment and runs on for 2 MB: its end state
    // is worked out only in the pauses.
    std::string content = "/* " + std::string(2 << 20, 'x') + "\nint a;\nint b; */ int c;\n";
    open("long.c", content);
    // The row below is coloured from the nearest state known: code.
    EXPECT_EQ(scripted.faces[1].substr(0, 3), std::string(3, 'a' + FACE_TYPE));
    EXPECT_TRUE(syntaxbehind());
    pause(100);
    EXPECT_FALSE(syntaxbehind());
    EXPECT_EQ(scripted.faces[1].substr(0, 6), std::string(6, 'a' + FACE_COMMENT));
    EXPECT_EQ(scripted.faces[2].substr(10, 3), std::string(3, 'a' + FACE_TYPE));
}

TEST_F(HighlightTest, TwoWindowsOnOneBufferFollowAChange) {
    open("two.c", "int a;\nint b;\nint c;\n");
    keys("\x18" "2");  // split the window
    keys("/*");
    int lower = wheadp->next->top_row;
    EXPECT_EQ(scripted.faces[static_cast<size_t>(lower) + 1].substr(0, 6), std::string(6, 'a' + FACE_COMMENT));
}

TEST_F(HighlightTest, SetSyntaxCompletesAndDescribeNamesIt) {
    open("notes", "def f(): # x\n");
    keys("\x18\x19");
    EXPECT_EQ(message(), "[No syntax]");
    keys("\x18Ypy\t\r");  // the tab completes "python"
    keys("\x18\x19");
    EXPECT_EQ(message(), "[Syntax python]");
    EXPECT_EQ(scripted.faces[0].substr(0, 3), std::string(3, 'a' + FACE_KEYWORD));
    EXPECT_EQ(scripted.faces[0].substr(9, 3), std::string(3, 'a' + FACE_COMMENT));
    keys("\x18Ynosuch\r");
    EXPECT_EQ(message(), "[No syntax nosuch]");
    keys("\x18Ynone\r");
    EXPECT_EQ(message(), "[No syntax]");
    EXPECT_EQ(scripted.faces[0].substr(0, 3), std::string(3, 'a' + FACE_TEXT));
    // From a command line, the name is the next token.
    keys("\x1bxset-syntax sh\r");
    keys("\x18\x19");
    EXPECT_EQ(message(), "[Syntax sh]");
}

TEST_F(HighlightTest, SyntaxVariableTurnsColourOffAndOn) {
    open("a.c", "int a; /* note */\n");
    EXPECT_EQ(gtenv("syntax"), "TRUE");
    keys("\x18" "A$syntax\rFALSE\r");
    EXPECT_EQ(scripted.faces[0].substr(0, 17), std::string(17, 'a' + FACE_TEXT));
    keys("\x18\x19");
    EXPECT_EQ(message(), "[Syntax c, colour off]");
    keys("\x18" "A$syntax\rTRUE\r");
    EXPECT_EQ(scripted.faces[0].substr(0, 3), std::string(3, 'a' + FACE_TYPE));
    EXPECT_EQ(scripted.faces[0].substr(7, 10), std::string(10, 'a' + FACE_COMMENT));
}

TEST_F(HighlightTest, ChosenAgainWhenTheNameOrAFirstLineChanges) {
    open("script", "");
    keys("#!/bin/sh\recho $HOME\r");
    keys("\x18\x19");
    EXPECT_EQ(message(), "[Syntax sh]");
    EXPECT_EQ(scripted.faces[1].substr(5, 5), std::string(5, 'a' + FACE_PREPROCESSOR));
    keys("\x18" "A$cfname\rx.py\r");
    keys("\x18\x19");
    EXPECT_EQ(message(), "[Syntax python]");
}

TEST_F(HighlightTest, FaultsOfADefinitionAreNamed) {
    std::string dir = std::getenv("XDG_CONFIG_HOME");
    for (const char* sub : {"", "/vedra", "/syntax"})
        ASSERT_EQ(mkdir((dir += sub).c_str(), 0700), 0) << dir;
    writefile(dir + "/bad.syntax", "files *.bad\ncontext a\nmatch comment (\n");
    syntaxforget();
    open("x.bad", "text\n");
    keys("\x18\x19");
    EXPECT_EQ(message().rfind("[No syntax: " + dir + "/bad.syntax line 3: ", 0), 0u) << message();
    keys("\x18Ybad\r");
    EXPECT_EQ(message().rfind("[" + dir + "/bad.syntax line 3: ", 0), 0u) << message();
}

}  // namespace
