// Undo and redo: every kind of command taken back as one step and put back
// again, byte for byte; steps of typing; counts and refusals; the changed
// flag; two windows on one buffer; the history's bound and its life.
#include "support/editor.h"

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "file/file.h"
#include "input/main.h"
#include "macro/eval.h"
#include "macro/exec.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"
#include "text/utf8.h"

namespace {

const std::string UNDO = "\x1f";       // control-_
const std::string REDO = "\x1b\x1f";   // escape control-_
const std::string UNDO_X = "\x18u";    // control-X U
const std::string MARK = "\x1b ";      // set-mark
const std::string SAVE = "\x18\x13";   // control-X control-S

struct TypingCase {
    std::string typed;                // Return breaks lines
    std::vector<std::string> undone;  // the text after each undo
};

struct CommandCase {
    const char* what;
    std::string text;     // the buffer before the set-up, one line per piece
    std::string setup;    // keys that bring the buffer to the fixture
    std::string command;  // keys of the command taken back
    int line, offset;     // dot after the undo: where the change was
};

class UndoTest : public EditorTest {
protected:
    // The buffer's bytes, every line with its newline.
    static std::string bytes() { return linestext(curbp->header->next, curbp->header); }
    std::pair<int, int> dot() const { return {dotline(), dotoffset()}; }
    static std::string killed() {
        std::string text;
        kwalk([&text](int c) { text += static_cast<char>(c); });
        return text;
    }
    // Runs a command on its fixture, undoes it and redoes it.
    void undoandredo(const CommandCase& c) {
        SCOPED_TRACE(c.what);
        settext(c.text);
        curbp->modes = 0;
        keys(c.setup);
        curbp->flags &= ~BUF_CHANGED;
        std::string fixture = bytes();
        keys(c.command);
        std::string after = bytes();
        ASSERT_NE(after, fixture) << "the command changed nothing";
        std::string kill = killed();
        keys(UNDO);
        EXPECT_EQ(bytes(), fixture);
        EXPECT_EQ(dot(), std::make_pair(c.line, c.offset));
        EXPECT_FALSE(curbp->flags & BUF_CHANGED);
        keys(REDO);
        EXPECT_EQ(bytes(), after);
        EXPECT_TRUE(curbp->flags & BUF_CHANGED);
        EXPECT_EQ(killed(), kill) << "undo and redo touch the kill buffer";
        keys(UNDO_X);
        EXPECT_EQ(bytes(), fixture);
    }
    // Whether every text row of the window shows its line.
    bool showslines(const Window* wp) const {
        const Line* lp = wp->top_line;
        for (int r = wp->top_row; r < wp->top_row + wp->rows && lp != wp->buffer->header; ++r, lp = lp->next)
            if (row(r) != std::string(lp->text, static_cast<size_t>(lp->used)))
                return false;
        return true;
    }
    // Typed all at once, the keys go in as one run of text; typed one at a
    // time, each is a command of its own. Both make the same steps.
    void typedbothways(const std::vector<TypingCase>& cases) {
        for (const TypingCase& c : cases) {
            SCOPED_TRACE(c.typed);
            settext("");
            keys(c.typed);
            EXPECT_EQ(undoneall(), c.undone) << "typed at once";
            settext("");
            for (size_t at = 0, next; at < c.typed.size(); at = next) {
                next = nextchar(c.typed, at);
                keys(c.typed.substr(at, next - at));
            }
            EXPECT_EQ(undoneall(), c.undone) << "typed one key at a time";
        }
    }
    // Undoes until nothing is left to undo; returns the steps undone.
    static int undoall() {
        int n = 0;
        while (undo(STATUS_FALSE, 1) == STATUS_TRUE)
            ++n;
        return n;
    }
    // The text after each undo, until there is nothing left to undo.
    std::vector<std::string> undoneall() {
        std::vector<std::string> texts;
        for (int i = 0; i < 100; ++i) {
            keys(UNDO);
            if (message() == "[Nothing to undo]")
                break;
            texts.push_back(text());
        }
        return texts;
    }
    std::string dir = tempdir();
};

class Utf8UndoTest : public UndoTest {
protected:
    CharLocale locale_{"C.UTF-8"};
};

TEST_F(UndoTest, EveryKindOfCommandIsOneStep) {
    std::string longline(5000, 'q');
    writefile(dir + "/ins", "x1\nx2\n");
    writefile(dir + "/cmds", "insert-string abc\nnewline\ninsert-string \"d e\"\n");
    filltext(bfind("script", true, 0), "end-of-line\ninsert-string !\nnewline\nbackward-character\ntranspose-characters");
    docmd("1 store-macro");
    docmd("insert-string \"m1 \"");
    docmd("case-word-upper");
    docmd("!endm");
    // Matches near and far apart, counted from either end of the buffer.
    std::string spaced;
    for (int n = 1; n <= 100; ++n)
        spaced += (n == 1 || n == 40 || n == 41 || n == 75 || n == 95 || n == 100 ? "m" : "-") + std::string("\n");
    std::string target;
    for (int n = 1; n <= 60; ++n)
        target += (n == 45 ? "target here" : "l" + std::to_string(n)) + "\n";
    const CommandCase cases[] = {
        {"replace-all", "one foo two\nfoo foo\nthree", "", "\x1br" "foo\x1b" "bar\x1b", 1, 4},
        {"replace-all far apart", spaced, "", "\x1br" "m\x1b" "MM\x1b", 1, 0},
        {"replace-all near the end", spaced, "\x1b" "94\x0e", "\x1br" "m\x1b" "MM\x1b", 95, 0},
        {"typing after a search", target, "z", "\x13" "target\x1b" "XY", 45, 6},
        {"typing after a search back", target, "\x1b>z", "\x12" "target\x1b" "XY", 45, 0},
        {"replace-all with line breaks", "a-b\na-b\n", "", "\x1br" "-\x1b" "<\r>\x1b", 1, 1},
        {"replace-all joining lines", "a\nb\nc\nd", "", "\x1br" "\r\x1b" "+\x1b", 1, 1},
        {"replace-all in a long line", longline + "\nz", "", "\x1br" "q\x1b" "pp\x1b", 1, 0},
        {"query-replace with its own undo", "a a a a", "", "\x1b\x12" "a\x1b" "b\x1b" "yuyn!", 1, 0},
        {"yank three times", "alpha\nbeta\ngamma", "\x0b\x0b\x0e", "\x15" "3\x19", 2, 0},
        {"kill-region", "first line\nsecond\nthird", "\x06\x06" + MARK + "\x0e\x0e\x06", "\x17", 1, 2},
        {"kill-to-end-of-line over lines", "l1\nl2\nl3\nl4", "\x06", "\x15" "2\x0b", 1, 1},
        {"case-region-upper", "mixed Case\ntext here", "\x06" + MARK + "\x0e\x05", "\x18\x15", 1, 1},
        {"case-region-lower", "MIXED CASE\nTEXT", MARK + "\x1b>", "\x18\x0c", 1, 0},
        {"case-word-upper", "hello world", "", "\x1b" "2\x1bu", 1, 0},
        {"transpose-characters", "abcd", "\x06\x06", "\x14", 1, 1},
        {"filter-buffer", "pear\napple\nfig", "", "\x18#sort\r", 1, 0},
        {"insert-file", "aa\nbb", "\x0e\x06", "\x18\x09" + dir + "/ins\r", 2, 0},
        {"insert-file at the end", "aa", "\x1b>", "\x18\x09" + dir + "/ins\r", 2, 0},
        {"execute-file", "xy", "\x05", "\x1bxexecute-file\r" + dir + "/cmds\r", 1, 2},
        {"execute-buffer", "p\nq", "", "\x1bxexecute-buffer\rscript\r", 1, 1},
        {"stored macro, twice", "word", "", "\x1b" "2\x1bxexecute-macro-1\r", 1, 0},
        {"keyboard macro, three times", "", "\x18(ab\x02-\x18)", "\x1b" "3\x18" "e", 1, 2},
        {"typing at the end of the buffer", "abc", "\x1b>", "xy", 2, 0},
        {"newlines at the end of the buffer", "abc", "\x1b>", "\x1b" "2\r", 2, 0},
        {"deleting NUL and 8-bit bytes", std::string("a\0b\xff\xfe\nline2", 11), "\x06", "\x1b" "5\x04", 1, 1},
        {"deleting the last lines", "a\nb\n", "\x0e\x0e", "\x1b" "3\x08", 1, 1},
        {"deleting the empty last line", "a\n", "\x0e", "\x04", 2, 0},
        {"delete-blank-lines", "a\n\n\n\nb", "\x0e\x0e", "\x18\x0f", 2, 0},
        {"open-line", "ab", "\x06", "\x1b" "3\x0f", 1, 1},
        {"typing in OVER mode", "abcdef", "\x06\x18movER\r", "XYZ", 1, 1},
        {"insert-string with a line break", "ab", "\x06", "\x1bxinsert-string\rx\ry\x1b", 1, 1},
        {"word wrap while typing", "ab cdefg", "\x1b" "5\x18" "f\x18mwrap\r\x05", " ", 1, 2},
    };
    for (const CommandCase& c : cases)
        undoandredo(c);
}

// Typed characters: one step per word, at most 20 characters, broken by
// any other command.
TEST_F(UndoTest, StepsOfTyping) {
    struct Case {
        std::string typed;
        std::vector<std::string> undone;  // the text after each undo
    } cases[] = {
        {"hello world", {"hello ", ""}},
        {"one, two", {"one, ", ""}},
        {std::string(25, 'a'), {std::string(20, 'a'), ""}},
        {"ab\x02" "c", {"ab", ""}},
        {"x\x1b" "4y", {""}},
        {"x\x1b" "20y", {"x", ""}},
        {"ab\x08" "c", {"a", "ab", ""}},
    };
    for (const Case& c : cases) {
        settext("");
        keys(c.typed);
        for (const std::string& text : c.undone) {
            keys(UNDO);
            EXPECT_EQ(bytes(), text.empty() ? "" : text + "\n") << c.typed;
        }
        keys(UNDO);
        EXPECT_EQ(message(), "[Nothing to undo]") << c.typed;
    }
}

TEST_F(UndoTest, TypedRunsMakeTheStepsOfSingleKeys) {
    typedbothways({
        {"hello world again", {"hello world ", "hello ", ""}},
        {std::string(45, 'a'), {std::string(40, 'a'), std::string(20, 'a'), ""}},
        {"ab\rcd ef", {"ab\ncd ", "ab\n", "ab", ""}},
        {"one, two", {"one, ", ""}},
        // Bytes beyond ASCII are no word characters in the C locale.
        {"h\xc3\xa9llo w\xc3\xb6rld", {"h\xc3\xa9llo w\xc3\xb6", "h\xc3\xa9llo ", "h\xc3\xa9", ""}},
    });
}

// In a UTF-8 locale a character is one key, and letters beyond ASCII are
// word characters.
TEST_F(Utf8UndoTest, TypedRunsMakeTheStepsOfSingleKeys) {
    std::string e = "\xc3\xa9";
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += e;
    typedbothways({
        {"h\xc3\xa9llo w\xc3\xb6rld", {"h\xc3\xa9llo ", ""}},
        {twenty + e + e, {twenty, ""}},
        {"\xce\xb1\xce\xb2 \xe6\x97\xa5\rx", {"\xce\xb1\xce\xb2 \xe6\x97\xa5\n", "\xce\xb1\xce\xb2 \xe6\x97\xa5", "\xce\xb1\xce\xb2 ", ""}},
    });
}

std::string pasted(const std::string& text) { return "\x1b[200~" + text + "\x1b[201~"; }

// A bracketed paste is one step, whatever its length, words and lines, and
// typing before and after it are steps of their own.
TEST_F(UndoTest, PasteIsOneStep) {
    const std::string longpaste = "one two three four five six seven\rlast " + std::string(30, 'z');
    const std::string longtext = "one two three four five six seven\nlast " + std::string(30, 'z');
    const TypingCase cases[] = {
        {"ab " + pasted(longpaste) + "cd", {"ab " + longtext, "ab ", ""}},
        {"ab" + pasted("xy") + "cd", {"abxy", "ab", ""}},
        {pasted(std::string(50, 'p')), {""}},
        {"\x1b" "3" + pasted("q\r"), {""}},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.typed);
        settext("");
        keys(c.typed);
        std::string whole = text();
        EXPECT_EQ(undoneall(), c.undone);
        keys("\x1b" "9" + REDO);
        EXPECT_EQ(text(), whole);
    }
}

// Undo leaves dot where the change was, redo where the change ends.
TEST_F(UndoTest, DotAfterUndoAndRedo) {
    struct Case {
        std::string text, setup, command;
        std::pair<int, int> undone, redone;
    } cases[] = {
        {"ab", "\x05", "word", {1, 2}, {1, 6}},
        {"one\ntwo\nthree", "\x0e" + MARK + "\x0e\x05", "\x17", {2, 0}, {2, 0}},
        {"x", "\x1b>", "\x1b" "2\r", {2, 0}, {4, 0}},
        {"", "", "xy", {1, 0}, {1, 2}},
        {"aXbX", "", "\x1br" "X\x1b" "-\x1b", {1, 1}, {1, 4}},
    };
    for (const Case& c : cases) {
        settext(c.text);
        keys(c.setup + c.command + UNDO);
        EXPECT_EQ(dot(), c.undone) << c.command;
        keys(REDO);
        EXPECT_EQ(dot(), c.redone) << c.command;
    }
}

TEST_F(UndoTest, CountsAndRefusals) {
    settext("");
    keys("aa bb cc dd ");
    keys("\x1b" "2" + UNDO);
    EXPECT_EQ(bytes(), "aa bb \n");
    keys("\x1b" "3" + REDO);
    EXPECT_EQ(bytes(), "aa bb cc dd \n");
    EXPECT_EQ(message(), "[Nothing to redo]");
    EXPECT_EQ(redo(STATUS_FALSE, 1), STATUS_FALSE);
    keys("\x1b-1" + REDO);  // a negative count undoes
    EXPECT_EQ(bytes(), "aa bb cc \n");
    EXPECT_EQ(undo(STATUS_TRUE, 0), STATUS_TRUE);
    EXPECT_EQ(bytes(), "aa bb cc \n");
    EXPECT_EQ(undo(STATUS_TRUE, 5), STATUS_FALSE);
    EXPECT_EQ(bytes(), "");
    EXPECT_EQ(message(), "[Nothing to undo]");

    keys("\x1bxredo\r");  // by name, as start-up files and command lines call it
    EXPECT_EQ(bytes(), "aa \n");
    EXPECT_EQ(docmd("2 redo"), STATUS_TRUE);
    EXPECT_EQ(bytes(), "aa bb cc \n");
    curbp->modes |= MODE_VIEW;
    for (const std::string& k : {UNDO, REDO, UNDO_X}) {
        keys(k);
        EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    }
    EXPECT_EQ(bytes(), "aa bb cc \n");
}

TEST_F(UndoTest, NewChangeDropsWhatCouldBeRedone) {
    settext("");
    keys("ab cd");
    keys(UNDO + "x");
    EXPECT_EQ(bytes(), "ab x\n");
    keys(REDO);
    EXPECT_EQ(message(), "[Nothing to redo]");
    keys(UNDO + UNDO);
    EXPECT_EQ(bytes(), "");
}

// The flag follows whether the text is the one read or saved last.
TEST_F(UndoTest, ChangedFlagFollowsTheSavedText) {
    std::string file = dir + "/f";
    writefile(file, "base\n");
    keys("\x18\x06" + file + "\r");
    auto changed = [] { return (curbp->flags & BUF_CHANGED) != 0; };
    ASSERT_FALSE(changed());
    keys("\x05one");
    EXPECT_TRUE(changed());
    keys(UNDO);
    EXPECT_FALSE(changed());
    EXPECT_EQ(row(22).substr(0, 2), "==") << "the mode line drops its star";
    keys(REDO);
    EXPECT_TRUE(changed());
    EXPECT_EQ(row(22).substr(0, 2), "=*");
    keys(SAVE);
    EXPECT_FALSE(changed());
    keys(UNDO);
    EXPECT_TRUE(changed());
    keys(REDO);
    EXPECT_FALSE(changed());
    keys("two");
    EXPECT_TRUE(changed());
    keys(UNDO);
    EXPECT_FALSE(changed());
    keys(UNDO);  // back to the text read, which the file no longer holds
    EXPECT_TRUE(changed());
    EXPECT_EQ(bytes(), "base\n");
    EXPECT_EQ(readfile(file), "baseone\n");
}

bool onbuffer(const Buffer* bp, const Line* lp) {
    if (lp == bp->header)
        return true;
    for (const Line* p = bp->header->next; p != bp->header; p = p->next)
        if (p == lp)
            return true;
    return false;
}

// Both windows keep dots, marks and tops on lines of the buffer, within
// their lines.
TEST_F(UndoTest, TwoWindowsOnOneBufferStayValid) {
    settext("one\ntwo\nthree\nfour\nfive");
    keys("\x18" "2");  // split: both windows show main
    keys("\x0e\x0e\x06\x06" + MARK + "\x18o");  // upper window: dot and mark on "three"
    keys("\x0e" + MARK + "\x0e\x0e\x0e\x06\x17");  // lower window: kill from "two" into "five"
    keys("\x0e" "abc\r");
    for (const std::string& k : {UNDO, UNDO, REDO, UNDO, REDO, REDO, UNDO, UNDO, UNDO}) {
        keys(k);
        for (const Window* wp = wheadp; wp != nullptr; wp = wp->next) {
            ASSERT_TRUE(onbuffer(curbp, wp->dot_line));
            ASSERT_TRUE(onbuffer(curbp, wp->top_line));
            ASSERT_LE(wp->dot_offset, wp->dot_line->used);
            if (wp->mark_line != nullptr) {
                ASSERT_TRUE(onbuffer(curbp, wp->mark_line));
                ASSERT_LE(wp->mark_offset, wp->mark_line->used);
            }
        }
    }
    EXPECT_EQ(bytes(), "one\ntwo\nthree\nfour\nfive\n");
    EXPECT_EQ(row(0), "one");
    for (const Window* wp = wheadp; wp != nullptr; wp = wp->next)
        EXPECT_TRUE(showslines(wp)) << "the window at row " << wp->top_row;
}

TEST_F(UndoTest, EachBufferHasItsOwnHistory) {
    settext("");
    keys("main text");
    keys("\x18" "bother\r" "other text");
    keys(UNDO + UNDO);
    EXPECT_EQ(bytes(), "");
    keys(UNDO);
    EXPECT_EQ(message(), "[Nothing to undo]");
    keys("\x18" "bmain\r" + UNDO);
    EXPECT_EQ(bytes(), "main \n");
}

// Reading a file into the buffer starts its history afresh; saving does not.
TEST_F(UndoTest, ReadingStartsAfreshSavingDoesNot) {
    std::string file = dir + "/r";
    writefile(file, "read\n");
    settext("");
    keys("typed");
    keys("\x18\x17" + file + "\ry");  // write-file, over the file
    keys(UNDO);
    EXPECT_EQ(bytes(), "");
    keys(REDO + "\x18\x12" + file + "\r" + UNDO);
    EXPECT_EQ(message(), "[Nothing to undo]");
    EXPECT_EQ(bytes(), "typed\n");
}

// The oldest steps go first, whole, and the bound is a variable.
TEST_F(UndoTest, BoundDropsTheOldestSteps) {
    EXPECT_EQ(getval("$undosize"), std::to_string(UNDO_SIZE_DEFAULT));
    EXPECT_EQ(docmd("set $undosize 200"), STATUS_TRUE);
    EXPECT_EQ(undosize, 200);
    settext("");
    for (int i = 0; i < 20; ++i)
        keys("w" + std::to_string(i % 10) + " ");
    EXPECT_LE(undobytes(curbp), 200);
    int undone = undoall();
    EXPECT_GT(undone, 2);
    EXPECT_LT(undone, 20);
    std::string left = bytes();
    EXPECT_EQ(left.size(), static_cast<size_t>(3 * (20 - undone) + 1)) << left;
    EXPECT_EQ(left.substr(0, 9), "w0 w1 w2 ");

    // A step bigger than the whole bound is not kept, nor anything older.
    EXPECT_EQ(redo(STATUS_TRUE, undone), STATUS_TRUE);
    std::string all = bytes();
    EXPECT_EQ(all.size(), 61u);
    keys("\x1b" "300z");
    EXPECT_EQ(undo(STATUS_FALSE, 1), STATUS_FALSE);
    EXPECT_EQ(undobytes(curbp), 0);
    keys("ok");
    keys(UNDO);
    EXPECT_EQ(bytes(), all.substr(0, 60) + std::string(300, 'z') + "\n");

    // A bound of 0 records nothing.
    EXPECT_EQ(docmd("set $undosize 0"), STATUS_TRUE);
    keys("more");
    EXPECT_EQ(undobytes(curbp), 0);
    keys(UNDO);
    EXPECT_EQ(message(), "[Nothing to undo]");
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
}

// A file inserted or a filter's output too large for the bound is not
// kept, nor is anything older.
TEST_F(UndoTest, WholeTextChangesBeyondTheBoundAreNotKept) {
    std::string big;
    for (int i = 0; i < 100; ++i)
        big += "line " + std::to_string(99 - i) + "\n";
    writefile(dir + "/big", big);
    const struct {
        const char* what;
        std::string command;
    } cases[] = {
        {"insert-file", "\x18\x09" + dir + "/big\r"},
        {"filter-buffer", "\x18#sort\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(docmd("set $undosize 1000000"), STATUS_TRUE);
        settext(big);
        keys("\x1b>typed");
        EXPECT_EQ(docmd("set $undosize 300"), STATUS_TRUE);
        EXPECT_GT(undobytes(curbp), 0);
        keys(c.command);
        std::string after = bytes();
        EXPECT_NE(after, big + "typed\n");
        EXPECT_EQ(undobytes(curbp), 0);
        keys(UNDO);
        EXPECT_EQ(message(), "[Nothing to undo]");
        EXPECT_EQ(bytes(), after);
    }
}

// Typed as one run, the words keep as many steps within the bound as
// typed one by one.
TEST_F(UndoTest, BoundHoldsForATypedRun) {
    EXPECT_EQ(docmd("set $undosize 200"), STATUS_TRUE);
    std::string words;
    for (int i = 0; i < 20; ++i)
        words += "w" + std::to_string(i % 10) + " ";
    settext("");
    for (size_t at = 0; at < words.size(); at += 3)
        keys(words.substr(at, 3));
    int onebyone = undoall();
    EXPECT_GT(onebyone, 2);
    EXPECT_LT(onebyone, 20);
    std::string left = bytes();
    settext("");
    keys(words);
    EXPECT_LE(undobytes(curbp), 200);
    EXPECT_EQ(undoall(), onebyone);
    EXPECT_EQ(bytes(), left);
}

// The steps that stay after many were dropped from the front are whole.
TEST_F(UndoTest, LongHistoryDropsFromTheFront) {
    EXPECT_EQ(docmd("set $undosize 100000"), STATUS_TRUE);
    settext("");
    std::string all;
    for (int i = 0; i < 300; ++i) {
        undostep();
        std::string piece(1000, static_cast<char>('a' + i % 26));
        linsertstr(piece);
        all += piece;
    }
    EXPECT_LE(undobytes(curbp), 100000);
    int undone = undoall();
    EXPECT_GT(undone, 90);
    EXPECT_LT(undone, 100);
    EXPECT_EQ(text(), all.substr(0, static_cast<size_t>(300 - undone) * 1000));
    EXPECT_EQ(redo(STATUS_TRUE, undone), STATUS_TRUE);
    EXPECT_EQ(text(), all);
}

// A text changed behind the history's back is never replayed over.
TEST_F(UndoTest, HistoryThatNoLongerFitsIsDropped) {
    settext("");
    keys("abc");
    curbp->header->next->text[1] = 'X';
    keys(UNDO);
    EXPECT_EQ(message(), "[Undo history does not fit the text]");
    EXPECT_EQ(bytes(), "aXc\n");
    keys(UNDO);
    EXPECT_EQ(message(), "[Nothing to undo]");
}

// Scans and edits at the end of the buffer leave a history that undo and
// redo replay whole, with the changed flag clear exactly at the text read.
TEST_F(UndoTest, ChangesAtTheEndOfTheBufferReplayWhole) {
    struct Case {
        const char* what;
        std::string file;  // what the file holds
        std::string keys;  // run after it is read
        int undos;         // undone then
    } cases[] = {
        {"a search from past the last line", "Hello\nworld\n", "\x1b>\x1f\x13o\x1b<#", 2},
        {"a macro that deletes the last empty line", "abc\n", "\x18(\r\x1b" "16\x04\x18)4\x18" "e", 4},
        {"the same, run four times", "abc\n", "\x18(\r\x1b" "16\x04\x18)\x1b" "4\x18" "e", 4},
        {"a macro that deletes a word past the end", "", "\x18(\r\x1b" "d~\x18)\x18" "e", 4},
        {"lines typed and taken back at the end", "ab\n", "\x1b>\r\r\x08\x08\x08x", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = dir + "/f";
        writefile(file, c.file);
        keys("\x1b~\x18\x12" + file + "\r");
        keys(c.keys);
        std::string last = bytes();
        for (int i = 0; i < c.undos; ++i)
            keys(UNDO);
        EXPECT_NE(message(), "[Undo history does not fit the text]");
        while (message() != "[Nothing to undo]")
            keys(UNDO);
        EXPECT_EQ(bytes(), c.file);
        EXPECT_FALSE(curbp->flags & BUF_CHANGED);
        EXPECT_EQ(readfile(file), c.file);
        keys("\x1b" "100" + REDO);
        EXPECT_EQ(bytes(), last);
        EXPECT_EQ((curbp->flags & BUF_CHANGED) != 0, last != c.file);
    }
}

// A command that changes nothing leaves the changed flag as it was, with
// or without a history.
TEST_F(UndoTest, CommandsThatChangeNothingLeaveTheFlag) {
    writefile(dir + "/empty", "");
    const char* commands[] = {
        "\x18\x09" "/nonexistent/file\r",    // insert-file of a missing file
        "\x18\x09/\r",                        // of a directory
        "\x18\x09" "EMPTY\r",                 // of an empty file
        "\x1b>\x08",                           // delete-previous-character at the end
        "\x1b>\x1b" "3\x04",                  // delete-next-character there
        "\x1b>\x02\x1b" "5\x04",              // delete-next-character at the end of the last line
        "\x1b<\x1b \x05\x18\x0c",            // lower-case a region without capitals
        "\x1b<\x1br" "b\x1b" "b\x1b",         // replace a text with itself (known from the history)
    };
    for (long size : {UNDO_SIZE_DEFAULT, 0L}) {
        undosetsize(size);
        for (const char* command : commands) {
            if (size == 0 && std::string(command).find("\x1br") != std::string::npos)
                continue;
            for (bool changed : {false, true}) {
                std::string keys_ = command;
                size_t at = keys_.find("EMPTY");
                if (at != std::string::npos)
                    keys_.replace(at, 5, dir + "/empty");
                SCOPED_TRACE(keys_ + (changed ? " on a changed buffer" : "") + (size == 0 ? " without history" : ""));
                settext("ab\nb c");
                if (changed)
                    curbp->flags |= BUF_CHANGED;
                else
                    curbp->flags &= ~BUF_CHANGED;
                keys(keys_);
                EXPECT_EQ(text(), "ab\nb c");
                EXPECT_EQ((curbp->flags & BUF_CHANGED) != 0, changed);
            }
        }
    }
}

// The bound takes any size a long holds, and more is held at the largest.
TEST_F(UndoTest, LargeBoundsAreKeptNotWrapped) {
    struct Case {
        const char* value;
        long size;
    } cases[] = {{"3000000000", 3000000000L},
                 {"4294967296", 4294967296L},
                 {"99999999999999999999999", LONG_MAX},
                 {"-5", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(docmd(std::string("set $undosize ") + c.value), STATUS_TRUE);
        EXPECT_EQ(undosize, c.size) << c.value;
        EXPECT_EQ(getval("$undosize"), std::to_string(c.size));
    }
    docmd("set $undosize 4294967296");
    settext("");
    keys("abc");
    keys(UNDO);
    EXPECT_EQ(text(), "");
}

}  // namespace
