/*
 * Drives the editor's file commands with typed keys and checks the message line, the buffer's text
 * and flags, the drawn rows and the files left on disk. command() plays one file-name prompt
 * together with the answers to the questions that follow, so a test reads as a series of user
 * actions. The globals curbp and curwp carry state from one command to the next, and several tests
 * set flags, names or the dot in them by hand before typing on. The emergency save and the
 * start-up arguments are called directly instead. Order matters where a test changes the working
 * directory, HOME, restflag or the file-size limit, since the calls after it depend on that.
 */
#include "support/editor.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file/crashsave.h"
#include "file/file.h"
#include "input/main.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

const std::string READ = "\x18\x12";    // control-X control-R
const std::string FIND = "\x18\x06";    // control-X control-F
const std::string INSERT = "\x18\x09";  // control-X control-I
const std::string SAVE = "\x18\x13";    // control-X control-S
const std::string VIEW = "\x18\x16";    // control-X control-V
const std::string WRITE = "\x18\x17";   // control-X control-W
// The escape ends before n because n is no hexadecimal digit. A key such as b or 1 would be taken
// into the escape, which is why later tests split the literal, as in "\x18" "bmain\r".
const std::string NAME = "\x18n";       // control-X N

class FileTest : public EditorTest {
protected:
    // GoogleTest builds a new fixture object for each test, so this initializer asks for a
    // directory per test and short names like "f" can be used again.
    std::string dir = tempdir();
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Runs a command that prompts for a file name, answering it, then
    // typing `more` (answers to further questions).
    void command(const std::string& key, const std::string& reply, const std::string& more = "") {
        // The carriage return ends the name, and `more` follows in the same key string, so an
        // answer is already waiting when its question comes up: "n" for a one-key question, "y\r"
        // for a prompt that takes a line.
        keys(key + reply + "\r" + more);
    }
};

TEST_F(FileTest, ReadFileShowsItsSummaryAndKeepsTheBufferName) {
    // Twelve lines give a count of two digits, beside the singular "0 line" and "1 line".
    std::string twelve;
    for (int i = 1; i <= 12; ++i)
        twelve += "l" + std::to_string(i) + "\n";
    // The expected text has no newline after its last line, so "a\nb" and "a\nb\n" would give the
    // same text; only the "Funny line" message tells them apart. The last case passes its length
    // because a NUL byte would otherwise end the literal.
    struct Case {
        std::string content, message, text;
    } cases[] = {
        {"", "[Read 0 line]", ""},
        {"one\n", "[Read 1 line]", "one"},
        {twelve, "[Read 12 lines]", twelve.substr(0, twelve.size() - 1)},
        {"a\nb", "[Funny line at EOF, Read 2 lines]", "a\nb"},
        {std::string(300, 'w') + "\nx\n", "[Read 2 lines]", std::string(300, 'w') + "\nx"},
        {std::string("a\0b\n", 4), "[Read 1 line]", std::string("a\0b", 3)},
    };
    // All cases read into the same buffer. Each read leaves it unchanged, so the next READ raises
    // no question about discarding text.
    for (const Case& c : cases) {
        writefile(path("f"), c.content);
        command(READ, path("f"));
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(curbp->name, "main");
        EXPECT_EQ(curbp->file_name, path("f"));
        EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);
        EXPECT_EQ(dotline(), 1);
    }
}

// A buffer name made from a file name holds at most 15 bytes, and in a
// UTF-8 locale whole characters only.
TEST(BufferNames, CutToTheLimitBetweenCharacters) {
    // After "/d/" come one character of two bytes and five of three bytes. Fifteen bytes end one
    // byte into the fifth of these, as 2 + 4 * 3 = 14, so cutting between characters gives 14.
    const std::string longname = "/d/\xc3\xa9\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5.txt";
    EXPECT_EQ(makename(longname), longname.substr(3, 15));
    // A semicolon ends the name as well, so the ";2" is dropped.
    EXPECT_EQ(makename("/a/b.c;2"), "b.c");
    // The calls above ran before this object existed and cut by bytes; the one below repeats the
    // long name under UTF-8.
    CharLocale utf8("C.UTF-8");
    EXPECT_EQ(makename(longname), longname.substr(3, 14));
}

TEST_F(FileTest, ReadFileAsksBeforeDiscardingChanges) {
    writefile(path("f"), "disk\n");
    keys("typed");
    command(READ, path("f"), "n");
    // After "n" the question still stands on the message line, since the refused command puts
    // nothing in its place.
    EXPECT_EQ(message(), "Discard changes [y/n]?");
    EXPECT_EQ(text(), "typed");
    command(READ, path("f"), "y");
    EXPECT_EQ(text(), "disk");
    EXPECT_EQ(message(), "[Read 1 line]");
}

TEST_F(FileTest, MissingFileIsNewButAnUnreadableOneSaysWhy) {
    command(READ, path("none"));
    EXPECT_EQ(message(), "[New file]");
    EXPECT_EQ(curbp->file_name, path("none"));
    command(READ, dir);
    EXPECT_EQ(message(), "Cannot read file: Is a directory");
    // Others may now pass through the directory, so the refusal below comes from the file's own
    // mode and not from the path to it.
    chmod(dir.c_str(), 0755);
    writefile(path("secret"), "x\n");
    chmod(path("secret").c_str(), 0200);
    // The superuser is not held back by permission bits, so the read has to be tried as another
    // user to fail.
    EXPECT_TRUE(asnobody([&] {
        command(READ, path("secret"));
        return message() == "Cannot read file: Permission denied";
    }));
}

TEST_F(FileTest, FindFileMakesABufferThenFindsItAgainWithoutReading) {
    std::string hundred;
    for (int i = 1; i <= 100; ++i)
        hundred += std::to_string(i) + "\n";
    writefile(path("notes.txt"), hundred);
    command(FIND, path("notes.txt"));
    EXPECT_EQ(message(), "[Read 100 lines]");
    EXPECT_EQ(curbp->name, "notes.txt");
    // The mode line is row 22, below the 22 text rows 0 to 21. Its leading "==" is the unchanged
    // state; a changed buffer shows "=*".
    const std::string named = "== VedraWrite " VEDRA_VERSION " () == notes.txt == Fil";
    EXPECT_EQ(row(22).substr(0, named.size()), named);
    curwp->dot_line = curbp->header->next;
    for (int i = 1; i < 40; ++i)
        curwp->dot_line = curwp->dot_line->next;
    command(FIND, path("other"));
    command(FIND, path("notes.txt"));
    EXPECT_EQ(message(), "[Old buffer]");
    EXPECT_EQ(dotline(), 40);
    EXPECT_EQ(row(0), "29");
    EXPECT_EQ(text().substr(0, 4), "1\n2\n");
    // Changed on disk meanwhile, the unchanged buffer is read again as it
    // comes back on the screen, dot on its line.
    command(FIND, path("other"));
    writefile(path("notes.txt"), "changed\n" + hundred);
    command(FIND, path("notes.txt"));
    EXPECT_EQ(message(), "[Reread " + path("notes.txt") + ": changed on disk]");
    EXPECT_EQ(dotline(), 40);
    EXPECT_EQ(text().substr(0, 10), "changed\n1\n");
}

// One file reached by other names (relative, through "." and "..", a
// symbolic link, a hard link) finds its one buffer, with no question; a
// file not there yet, by the same absolute path.
TEST_F(FileTest, TheSameFileUnderOtherNamesFindsItsBuffer) {
    mkdir(path("sub").c_str(), 0755);
    writefile(path("sh.txt"), "shared\n");
    ASSERT_EQ(symlink(path("sh.txt").c_str(), path("link.txt").c_str()), 0);
    // A hard link has a path of its own that leads back to no other name, so resolving paths alone
    // would not match it to the buffer; the file's identity has to be compared.
    ASSERT_EQ(link(path("sh.txt").c_str(), path("hard.txt").c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    command(FIND, "sh.txt");
    Buffer* first = curbp;
    // Unsaved text makes a reread visible: if any of the names below loaded the file again, "mine
    // " would be gone.
    keys("mine ");
    for (const std::string& other : {path("sh.txt"), std::string("./sh.txt"), std::string("sub/../sh.txt"),
                                     path("link.txt"), std::string("hard.txt")}) {
        // Moving to another buffer first makes each find a real switch back, not a stay on the
        // same buffer.
        command(FIND, "other");
        command(FIND, other);
        EXPECT_EQ(curbp, first) << other;
        EXPECT_EQ(message(), "[Old buffer]") << other;
        EXPECT_EQ(text(), "mine shared") << other;
    }
    command(VIEW, path("sh.txt"));
    EXPECT_EQ(curbp, first);
    // Nothing exists on disk under this name, so only the absolute path, with "sub/.." folded
    // away, can match it later.
    command(FIND, "new.txt");
    Buffer* fresh = curbp;
    command(FIND, "other");
    command(FIND, path("sub/../new.txt"));
    EXPECT_EQ(curbp, fresh);
    // A prompt for a buffer name would have wanted keys that were not typed, and ran_dry would
    // tell of it.
    EXPECT_FALSE(scripted.ran_dry) << "no buffer name was asked for";
}

TEST_F(FileTest, FindFileWhoseBufferNameIsTakenAsksForAnother) {
    mkdir(path("one").c_str(), 0755);
    mkdir(path("two").c_str(), 0755);
    writefile(path("one/x"), "first\n");
    writefile(path("two/x"), "second\n");
    command(FIND, path("one/x"));
    // Buffer x already belongs to one/x, so a second prompt asks for a name and "y\r" answers it.
    command(FIND, path("two/x"), "y\r");
    EXPECT_EQ(curbp->name, "y");
    EXPECT_EQ(text(), "second");
    EXPECT_EQ(bfind("x", false, 0)->file_name, path("one/x"));

    // The match goes by file, not by buffer name: two/x is found in buffer y without a prompt.
    command(FIND, path("two/x"));
    EXPECT_EQ(message(), "[Old buffer]");
    mkdir(path("3").c_str(), 0755);
    writefile(path("3/x"), "third\n");
    // Control-G at the name prompt gives up the whole command, leaving both the current buffer and
    // buffer x as they were.
    command(FIND, path("3/x"), "\x07");
    EXPECT_EQ(message(), "[Aborted]");
    EXPECT_EQ(curbp->name, "y");
    EXPECT_EQ(bfind("x", false, 0)->file_name, path("one/x"));

    // An empty answer takes the existing buffer x over: its text and file name are replaced by
    // those of 3/x. It is unchanged, so nothing is asked about discarding.
    command(FIND, path("3/x"), "\r");
    EXPECT_EQ(curbp->name, "x");
    EXPECT_EQ(curbp->file_name, path("3/x"));
    EXPECT_EQ(text(), "third");
}

TEST_F(FileTest, RefusingToDiscardAReusedBufferLeavesTheWindowOnIt) {
    mkdir(path("one").c_str(), 0755);
    mkdir(path("two").c_str(), 0755);
    writefile(path("one/x"), "first\nsecond\n");
    writefile(path("two/x"), "other\n");
    command(FIND, path("one/x"));
    keys("kept ");
    command(FIND, path("elsewhere"));
    // The return reuses buffer x, which holds unsaved text, and the "n" then refuses to discard
    // it. By that time the window has already moved to x, and it stays there.
    command(FIND, path("two/x"), "\rn");
    EXPECT_EQ(curbp->name, "x");
    EXPECT_EQ(text(), "kept first\nsecond");
    // Typing shows that window, current buffer and dot agree: the character lands after "kept ",
    // where the dot was left.
    keys("!");
    EXPECT_EQ(text(), "kept !first\nsecond");
    EXPECT_EQ(row(0), "kept !first");
}

TEST_F(FileTest, InsertFileGoesBeforeTheDotLineBetweenMarkAndDot) {
    writefile(path("two"), "1\n2\n");
    writefile(path("empty"), "");
    settext("ab\ncd");
    curwp->dot_line = curbp->header->next->next;
    curwp->dot_offset = 1;
    command(INSERT, path("two"));
    EXPECT_EQ(message(), "[Inserted 2 lines]");
    EXPECT_EQ(text(), "ab\n1\n2\ncd");
    EXPECT_EQ(dotline(), 4);
    EXPECT_EQ(dotoffset(), 0);
    EXPECT_EQ(std::string(curwp->mark_line->text, curwp->mark_line->used), "1");
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);

    command(INSERT, path("empty"));
    EXPECT_EQ(message(), "[Inserted 0 line]");
    EXPECT_EQ(text(), "ab\n1\n2\ncd");
    // With nothing inserted there is no first new line, so mark and dot end on the same line.
    EXPECT_EQ(curwp->mark_line, curwp->dot_line);

    writefile(path("funny"), "end");
    // The header stands after the last line, so inserting before it appends to the end of the
    // buffer.
    curwp->dot_line = curbp->header;
    command(INSERT, path("funny"));
    EXPECT_EQ(message(), "[Funny line at EOF, Inserted 1 line]");
    EXPECT_EQ(text(), "ab\n1\n2\ncd\nend");
}

// The window shows what insert-file put in, and what undo and redo take out
// and put back, even when it lies above the window's top.
TEST_F(FileTest, InsertedLinesAndTheirUndoAreShown) {
    std::string seven;
    for (int i = 1; i <= 7; ++i)
        seven += "new" + std::to_string(i) + "\n";
    writefile(path("seven"), seven);
    settext("old1\nold2");
    command(INSERT, path("seven"));
    EXPECT_EQ(message(), "[Inserted 7 lines]");
    EXPECT_EQ(row(0), "new1");
    // The seven lines fill rows 0 to 6, which leaves the dot's line "old1" at row 7.
    EXPECT_EQ(row(7), "old1");
    keys("\x1f");  // undo
    EXPECT_EQ(row(0), "old1");
    keys("\x1b\x1f");  // redo
    EXPECT_EQ(row(0), "new1");

    std::string many;  // more than the window holds: dot shows, with as much as fits
    for (int i = 1; i <= 40; ++i)
        many += "m" + std::to_string(i) + "\n";
    writefile(path("many"), many);
    settext("a\nb");
    command(INSERT, path("many"));
    EXPECT_EQ(row(21), "a");
    EXPECT_EQ(row(0), "m20");
}

TEST_F(FileTest, InsertingAMissingFileChangesNothing) {
    command(INSERT, path("none"));
    // Insert-file treats a missing file as a failure, where read-file would announce a new file.
    EXPECT_EQ(message(), "[No such file]");
    EXPECT_FALSE(curbp->flags & BUF_CHANGED);
}

TEST_F(FileTest, SaveWritesOnlyAChangedBufferWithAName) {
    keys("text");
    keys(SAVE);
    EXPECT_EQ(message(), "No file name");
    command(NAME, path("out"));
    // With the change mark cleared by hand, save has a name but nothing to write, so no file may
    // appear.
    curbp->flags &= ~BUF_CHANGED;
    keys(SAVE);
    EXPECT_FALSE(exists(path("out")));
    // One more key sets the change mark again, which shows in the mode line and lets the save go
    // through.
    keys("!");
    EXPECT_EQ(row(22).substr(0, 2), "=*");
    keys(SAVE);
    EXPECT_EQ(message(), "[Wrote 1 line]");
    EXPECT_EQ(readfile(path("out")), "text!\n");
    EXPECT_EQ(row(22).substr(0, 2), "==");
}

TEST_F(FileTest, SavingAFileWithoutFinalNewlineAddsOneAndKeepsNulBytes) {
    writefile(path("f"), std::string("a\0\0b\nlast", 9));
    command(READ, path("f"));
    keys("x");
    keys(SAVE);
    EXPECT_EQ(message(), "[Wrote 2 lines]");
    // The length of 11 counts the typed x, the nine bytes read and the added newline; without it
    // the string would end at the first NUL byte.
    EXPECT_EQ(readfile(path("f")), std::string("xa\0\0b\nlast\n", 11));
}

TEST_F(FileTest, WriteFileAdoptsTheNameAndChangeFileNameCanClearIt) {
    keys("abc");
    // Six levels of 61 bytes add 366 bytes to the path, far more than the screen's width, while
    // each part stays short enough for a file system.
    std::string longdir = dir;
    for (int i = 0; i < 6; ++i) {
        longdir += "/" + std::string(60, 'd');
        mkdir(longdir.c_str(), 0755);
    }
    command(WRITE, longdir + "/f");
    EXPECT_EQ(message(), "[Wrote 1 line]");
    EXPECT_EQ(curbp->file_name, longdir + "/f");
    EXPECT_EQ(readfile(longdir + "/f"), "abc\n");
    EXPECT_EQ(curbp->name, "main");
    EXPECT_EQ(curbp->flags & BUF_CHANGED, 0);

    // View mode is set by hand to show that changing the file name takes it off; the "d" typed
    // below could not go in otherwise.
    curbp->modes |= MODE_VIEW;
    command(NAME, "");
    EXPECT_EQ(curbp->file_name, "");
    EXPECT_EQ(curbp->modes & MODE_VIEW, 0);
    keys("d");
    keys(SAVE);
    EXPECT_EQ(message(), "No file name");
}

// write-file over another existing file asks first; over the buffer's own
// file, however named, and to a new file it does not.
TEST_F(FileTest, WriteFileAsksBeforeOverwritingAnotherFile) {
    writefile(path("own"), "own\n");
    ASSERT_EQ(symlink("own", path("link").c_str()), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // `asked` tells whether the overwrite question should come up and `written` whether the text
    // should reach the file. "./own" and the link lead to the buffer's own file, so they count as
    // saving it and not as overwriting another.
    struct Case {
        std::string name, answer;
        bool asked, written;
    } cases[] = {
        {path("other"), "n", true, false},
        {path("other"), "y", true, true},
        {path("own"), "", false, true},
        {"./own", "", false, true},
        {path("link"), "", false, true},
        {path("new"), "", false, true},
    };
    for (const Case& c : cases) {
        writefile(path("other"), "theirs\n");
        unlink(path("new").c_str());
        command(FIND, path("own"));
        keys("\x05x");
        type(WRITE + c.name + "\r");
        // The snapshot is queued between the name and the answer, so it holds the message line as
        // it stood at the question, before the result replaced it.
        snapshot();
        type(c.answer);
        run();
        bool asked = scripted.snapshots.back() == "File exists; overwrite it [y/n]?";
        EXPECT_EQ(asked, c.asked) << c.name << " " << scripted.snapshots.back();
        // Two of the names lead to "own", so the text is looked for there, though the buffer takes
        // the name as it was typed.
        std::string target = c.name == path("link") || c.name == "./own" ? path("own") : c.name;
        EXPECT_EQ(readfile(target) == "ownx\n", c.written) << c.name;
        EXPECT_EQ(curbp->file_name, c.written ? c.name : path("own")) << c.name;
        EXPECT_EQ((curbp->flags & BUF_CHANGED) != 0, !c.written) << c.name;
        if (!c.written) {
            EXPECT_EQ(message(), "[Not written]");
            EXPECT_EQ(readfile(path("other")), "theirs\n");
        }
        curbp->file_name = path("own");
        // A refused write leaves the buffer changed. This key clears the mark, so the READ below
        // needs no answer and the next round starts from the plain text "own".
        keys("\x1b~");
        writefile(path("own"), "own\n");
        command(READ, path("own"));
        EXPECT_FALSE(scripted.ran_dry);
    }
}

TEST_F(FileTest, ViewFilePutsAnExistingFileInViewMode) {
    writefile(path("f"), "look\n");
    command(VIEW, path("f"));
    EXPECT_TRUE(curbp->modes & MODE_VIEW);
    keys("x");
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    keys(INSERT);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    // Typing is refused in view mode, so the mark is set by hand; otherwise the save would have
    // nothing to write and the refusal would not be put to the test.
    curbp->flags |= BUF_CHANGED;
    keys(SAVE);
    EXPECT_EQ(message(), "[Key illegal in VIEW mode]");
    command(VIEW, path("none"));
    EXPECT_EQ(message(), "[New file]");
    // A missing file opens as an editable new buffer, since there is nothing to view.
    EXPECT_EQ(curbp->modes & MODE_VIEW, 0);
}

// In restricted mode a save writes only a file named on the command line.
TEST_F(FileTest, RestrictedModeRefusesEveryFileCommandButSave) {
    restflag = 1;
    // Registers f as a name from the command line, which is what later lets the save of f through
    // and stops that of g.
    argfile(path("f"));
    curbp->file_name = path("f");
    for (const std::string& key : {READ, FIND, INSERT, VIEW, WRITE, NAME}) {
        // No file name follows the key, because the refusal has to come before the prompt.
        keys(key);
        // Adding 0 turns the character into an int, so a failure prints the key as a number and
        // not as a control byte.
        EXPECT_EQ(message(), "[That command is RESTRICTED]") << "key " << key[1] + 0;
        EXPECT_EQ(curbp->file_name, path("f"));
        EXPECT_EQ(text(), "");
    }
    keys("x");
    keys(SAVE);
    EXPECT_EQ(message(), "[Wrote 1 line]");
    curbp->file_name = path("g");
    keys("y");
    keys(SAVE);
    EXPECT_EQ(message(), "[That command is RESTRICTED]");
    EXPECT_FALSE(exists(path("g")));
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
}

// The help text never goes back over the help file by save-file, in any
// mode; write-file puts it where it is told.
TEST_F(FileTest, HelpTextIsNotSavedOverTheHelpFile) {
    std::string nopath = tempdir();
    // PATH leads to an empty directory, so the help key shows the vedra.hlp from the working
    // directory, as the text checked below confirms.
    setenv("PATH", nopath.c_str(), 1);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    writefile(path("vedra.hlp"), "help text\n");
    // The unrestricted round comes last on purpose: it leaves restflag at 0, without which the
    // write-file after the loop would be refused.
    for (int restricted : {1, 0}) {
        restflag = restricted;
        keys("\x1b?");
        ASSERT_EQ(curbp->name, "vedra.hlp");
        // The keys before X take view mode off the help buffer, so that X can change it and the
        // save has something to refuse.
        keys("\x18\x0d" "view\r" "X" + SAVE);
        EXPECT_EQ(message(), "[The help text is saved only by write-file]");
        EXPECT_EQ(readfile(path("vedra.hlp")), "help text\n");
        EXPECT_TRUE(curbp->flags & BUF_CHANGED);
        keys("\x18" "1");
    }
    keys("\x1b?");
    command(WRITE, path("copy"));
    // The buffer outlives both rounds of the loop, so it holds an X from each.
    EXPECT_EQ(readfile(path("copy")), "XXhelp text\n");
    keys("\x18\x0d" "view\r" "Y" + SAVE);
    // Once write-file has given the buffer another file name, save-file works again and writes to
    // the copy.
    EXPECT_EQ(readfile(path("copy")), "XXYhelp text\n");
    EXPECT_EQ(readfile(path("vedra.hlp")), "help text\n");
}

TEST_F(FileTest, FailedSaveSaysWhyKeepsTheOldFileAndTheBufferChanged) {
    writefile(path("f"), "old\n");
    command(READ, path("f"));
    keys(std::string(300, 'z'));
    // Passing the size limit raises SIGXFSZ, which ends a process by default. Ignored, it lets the
    // write fail with an error the editor can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, 100};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    keys(SAVE);
    EXPECT_EQ(message(), "Error closing file: File too large");
    EXPECT_EQ(readfile(path("f")), "old\n");
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);
    EXPECT_EQ(row(22).substr(0, 2), "=*");
}

TEST_F(FileTest, QuickExitStopsAtAFailedSaveWithTheCurrentBufferInStep) {
    // Both this buffer and main hold unsaved text without a file name, so quick-exit fails at
    // whichever it tries first.
    keys("\x18" "bafile\r");  // select-buffer: a buffer without a file name
    keys("text");
    keys("\x18" "bmain\r");
    keys("more");
    Buffer* shown = curwp->buffer;
    keys("\x1bz");
    EXPECT_EQ(message(), "No file name");
    EXPECT_EQ(curbp, shown);
    // Quick-exit goes through buffers that are not in the window. If curbp stayed on the one that
    // failed, the next key would go into text the user does not see.
    EXPECT_EQ(curbp, curwp->buffer);
    keys("!");
    EXPECT_EQ(text(), "more!");
}

TEST_F(FileTest, EmergencySaveWritesEachChangedBufferBesideItsFile) {
    writefile(path("f"), "disk\n");
    // A save file from earlier must survive, so the new one takes the next free name, f.save.1.
    writefile(path("f.save"), "earlier\n");
    command(FIND, path("f"));
    keys("edited ");
    keys("\x18" "bscratch\r");
    keys("no file");
    // Leaves an unchanged buffer current, so the two changed ones have to be found among those not
    // on the screen. A buffer without a file name goes to vedra.save in the working directory.
    command(FIND, path("untouched"));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    emergencysave();
    std::string report(emergencyreport());
    EXPECT_EQ(readfile(path("f.save")), "earlier\n");
    EXPECT_EQ(readfile(path("f.save.1")), "edited disk\n");
    EXPECT_EQ(readfile(path("vedra.save")), "no file\n");
    EXPECT_FALSE(exists(path("untouched.save")));
    EXPECT_FALSE(exists(path("main.save")));
    EXPECT_EQ(report, "vedra: saved buffer f in " + path("f.save.1") + "\nvedra: saved buffer scratch in vedra.save\n");
}

// A directory that refuses the file sends it to the working directory,
// then to the home directory.
TEST_F(FileTest, EmergencySaveFallsBackToTheWorkingThenTheHomeDirectory) {
    std::string home = tempdir();
    // HOME is set before emergencyprepare() and the saves come after both; keep this order, as the
    // last fallback needs the new home directory.
    setenv("HOME", home.c_str(), 1);
    emergencyprepare();
    command(WRITE, path("gone/f"));
    keys("text");
    // The directory "gone" does not exist, so the write above fails. Naming the file by hand makes
    // the emergency save try that directory first.
    curbp->file_name = path("gone/f");
    writefile(path("vedra.save"), "");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    emergencysave();
    EXPECT_EQ(emergencyreport(), "vedra: saved buffer main in vedra.save.1\n");
    EXPECT_EQ(readfile(path("vedra.save.1")), "text\n");
    std::string gone = tempdir();
    ASSERT_EQ(chdir(gone.c_str()), 0);
    // Removing the directory the process stands in makes creating a file there fail, which leaves
    // only the home directory.
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    emergencysave();
    // The report holds the second run alone, and the buffer still counts as unsaved after the
    // first.
    EXPECT_EQ(emergencyreport(), "vedra: saved buffer main in " + home + "/vedra.save\n");
    EXPECT_EQ(readfile(home + "/vedra.save"), "text\n");
}

// A file that cannot take the whole text (a full disk, the size limit) is
// removed at each place tried; the other buffers are saved still.
TEST_F(FileTest, EmergencySaveLeavesNoPartOfAText) {
    std::string home = tempdir(), work = tempdir();
    setenv("HOME", home.c_str(), 1);
    emergencyprepare();
    // The text is larger than the limit of 40960 bytes set below, so its start can be written
    // before the failure; that part is what must not remain.
    writefile(path("big"), std::string(72 * 1024, 'x') + "\n");
    writefile(path("small"), "s\n");
    command(FIND, path("big"));
    keys("y");
    command(FIND, path("small"));
    keys("z");
    ASSERT_EQ(chdir(work.c_str()), 0);
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without privileges.
    rlimit limit{40960, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    emergencysave();
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(emergencyreport(), "vedra: could not save buffer big: File too large\n"
                                 "vedra: saved buffer small in " + path("small.save") + "\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"big", "small", "small.save"}));
    EXPECT_TRUE(entries(work).empty());
    EXPECT_TRUE(entries(home).empty());
    EXPECT_EQ(readfile(path("small.save")), "zs\n");
}

// Names go to standard error with their control bytes in visible form, so
// that a file name cannot send the terminal commands.
TEST_F(FileTest, EmergencyReportShowsControlBytes) {
    std::string name = "e\x1b]0;PWNED\x07\x1b[31mred.txt";
    ASSERT_EQ(chdir(dir.c_str()), 0);
    keys("x");
    curbp->file_name = path(name);
    // The literal is split because 1 would otherwise join the escape. The byte 0x9b is 155, which
    // the report shows in octal as \233, while ESC and BEL appear as ^[ and ^G.
    curbp->name = "b\x9b" "1";  // a C1 control too
    emergencysave();
    EXPECT_EQ(emergencyreport(), "vedra: saved buffer b\\233" "1 in " + path("e^[]0;PWNED^G^[[31mred.txt.save") + "\n");
    // Only the report is rewritten; the file on disk keeps the raw bytes in its name.
    EXPECT_EQ(readfile(path(name + ".save")), "x\n");
}

TEST_F(FileTest, FileArgumentsReadTheFirstAndNameTheRest) {
    mkdir(path("sub").c_str(), 0755);
    writefile(path("a"), "first\n");
    writefile(path("b"), "second\n");
    writefile(path("sub/a"), "third\n");
    std::string a = path("a"), b = path("b"), suba = path("sub/a");
    // The option applies to the names after it, so a stays editable and sub/a opens in view mode.
    // The file b comes on both sides, and its second mention turns view mode on in the buffer it
    // already has.
    const char* argv[] = {"vedra", a.c_str(), b.c_str(), "-v", suba.c_str(), b.c_str()};
    startargs(6, const_cast<char**>(argv));
    EXPECT_EQ(curbp->name, "a");
    EXPECT_EQ(text(), "first");
    EXPECT_EQ(message(), "[Read 1 line]");
    Buffer* second = bfind("b", false, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->active);
    // A header that points to itself is an empty ring: the buffer has its name but its file has
    // not been read.
    EXPECT_EQ(second->header->next, second->header);
    // The name a is taken by the first file, so the second file called a gets a number.
    Buffer* third = bfind("a<2>", false, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->file_name, suba);
    EXPECT_TRUE(third->modes & MODE_VIEW);
    EXPECT_TRUE(second->modes & MODE_VIEW) << "named again after -v";
    EXPECT_EQ(curbp->modes & MODE_VIEW, 0);

    // Moving to the next buffer reads its file on the first visit. The order is a, a<2>, b, not
    // that of the arguments.
    keys("\x18x");
    EXPECT_EQ(curbp, third);
    EXPECT_EQ(text(), "third");
    EXPECT_TRUE(third->active);
    keys("\x18x");
    EXPECT_EQ(curbp, second);
    EXPECT_EQ(text(), "second");
}

TEST_F(FileTest, SaveOverAFileNotReadWholeAsksFirst) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    command(READ, path("fifo"));
    EXPECT_EQ(message(), "Cannot read file: Not a regular file");
    EXPECT_TRUE(curbp->flags & BUF_PARTIAL);
    keys("typed");
    keys(SAVE + "n");
    EXPECT_EQ(message(), "File was not read whole; overwrite it [y/n]?");
    struct stat st;
    // lstat looks at the name itself, so it shows that the refused save did not put a regular file
    // in place of the fifo.
    ASSERT_EQ(lstat(path("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(curbp->flags & BUF_CHANGED);

    chmod(dir.c_str(), 0755);
    writefile(path("secret"), "secret\n");
    chmod(path("secret").c_str(), 0600);
    // Run by the superuser, the file must belong to user 65534, or the callback could neither
    // write it nor change its mode.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path("secret").c_str(), 65534, 65534), 0);
    }
    chmod(path("secret").c_str(), 0200);
    std::string work = tempdir();  // for the backup of a save in place
    chmod(work.c_str(), 0777);
    EXPECT_TRUE(asnobody([&] {
        if (chdir(work.c_str()) != 0)
            return false;
        command(READ, path("secret"), "y");  // discard the typed text
        bool unreadable = message() == "Cannot read file: Permission denied" && (curbp->flags & BUF_PARTIAL);
        keys("typed");
        keys(SAVE + "n");
        // The file's owner first gives itself read permission, as the old content could not be
        // checked otherwise.
        bool refused = (curbp->flags & BUF_CHANGED) && chmod(path("secret").c_str(), 0600) == 0 &&
                       readfile(path("secret")) == "secret\n";
        keys(SAVE + "y");
        bool saved = message() == "[Wrote 1 line]" && readfile(path("secret")) == "typed\n";
        keys("!");
        keys(SAVE);
        // A successful save clears BUF_PARTIAL, since the file now holds just what the buffer
        // does; the next save therefore goes through without a question.
        bool asksonce = message() == "[Wrote 1 line]" && (curbp->flags & BUF_PARTIAL) == 0;
        return unreadable && refused && saved && asksonce;
    }));
}

TEST_F(FileTest, WriteFileAsksOnlyWhenItNamesTheFileNotReadWhole) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    command(READ, path("fifo"));
    keys("text");
    command(WRITE, path("elsewhere"));
    EXPECT_EQ(message(), "[Wrote 1 line]");
    // The question belongs to the file that was not read whole, so another name raises none, and
    // writing there clears both flags.
    EXPECT_EQ(curbp->flags & (BUF_PARTIAL | BUF_CHANGED), 0);

    command(READ, path("fifo"));
    keys("text");
    command(WRITE, path("fifo"), "n");
    EXPECT_EQ(message(), "File was not read whole; overwrite it [y/n]?");
    EXPECT_EQ(curbp->file_name, path("fifo"));

    // The same file under another name asks too.
    ASSERT_EQ(symlink(path("fifo").c_str(), path("link").c_str()), 0);
    // The link differs from the buffer's file name but leads to the same fifo, so the question is
    // the one about a partial read and not the plain overwrite one.
    command(WRITE, path("link"), "n");
    EXPECT_EQ(message(), "File was not read whole; overwrite it [y/n]?");
    EXPECT_EQ(curbp->file_name, path("fifo"));
}

TEST_F(FileTest, FileReadWholeClearsTheMark) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    writefile(path("f"), "plain\n");
    command(READ, path("fifo"));
    command(READ, path("f"));
    EXPECT_EQ(curbp->flags & BUF_PARTIAL, 0);
    // A missing file clears the mark as well: there is no unread content that a save could
    // destroy.
    command(READ, path("missing"));
    EXPECT_EQ(message(), "[New file]");
    EXPECT_EQ(curbp->flags & BUF_PARTIAL, 0);
}

}  // namespace
