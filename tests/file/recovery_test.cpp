// Recovery data as the editor writes it: in the pauses, within two seconds
// of a change, a copy of the text and then only the changes; the copy of a
// large text in steps while the text goes on changing; what any damage
// leaves readable; a kill at any moment of a write; a full disk.
#include "support/editor.h"

#include <csignal>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "file/identity.h"
#include "file/journal.h"
#include "file/recoveryname.h"
#include "file/recovery.h"
#include "file/statedir.h"
#include "input/idle.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// The text a recovery file gives back, a newline after every line.
std::string recovered(const std::string& path, Recovered* out = nullptr) {
    Recovered rec = readjournal(readfile(path));
    std::string text;
    for (const std::string& l : rec.lines)
        text += l + "\n";
    if (out != nullptr)
        *out = rec;
    return rec.valid ? text : "<invalid>";
}

class RecoveryTest : public EditorTest {
protected:
    std::string dir = tempdir();
    // The current buffer as the edited file `name`, holding `text`.
    void editing(const std::string& name, const std::string& text) {
        settext(text);
        curbp->file_name = dir + "/" + name;
        curbp->flags &= ~BUF_CHANGED;
    }
    static std::string bytes() { return linestext(curbp->header->next, curbp->header); }
    std::string data() const { return recoverypath(curbp); }
};

TEST_F(RecoveryTest, WrittenInThePausesWithinTwoSeconds) {
    editing("f.txt", "one\ntwo");
    keys("x");
    pause(900);
    EXPECT_EQ(data(), "") << "not before a second of pause";
    pause(100);
    ASSERT_NE(data(), "");
    EXPECT_EQ(recovered(data()), bytes());
    struct stat st;
    ASSERT_EQ(stat(data().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(statedir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Typing that never pauses a second is written within two.
    for (int i = 0; i < 5; ++i) {
        keys("y");
        pause(400);
    }
    EXPECT_EQ(recovered(data()), bytes()) << "written while the typing went on";
    keys("\x18\x13");  // save
    EXPECT_FALSE(exists(data())) << "a save removes it";
    EXPECT_EQ(recoverypath(curbp), "");
}

// After the copy, a write costs what the change costs; the journal that
// outgrows the text makes a fresh copy.
TEST_F(RecoveryTest, WritesAppendOnlyTheChanges) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line number " + std::to_string(i) + "\n";
    editing("big.txt", text);
    keys("a");
    pause(2000);
    ASSERT_NE(data(), "");
    struct stat before, after;
    ASSERT_EQ(stat(data().c_str(), &before), 0);
    keys("\x1b" "500\x0e" "b");
    pause(2000);
    ASSERT_EQ(stat(data().c_str(), &after), 0);
    EXPECT_LT(after.st_size - before.st_size, 100) << "one character's change";
    EXPECT_EQ(recovered(data()), bytes());
    // Lines go and come, from either end of the text.
    keys("\x1b>\x0b\x0b\r\r\x1b<\x0b\x0b\x1b" "3\x1f");
    pause(2000);
    EXPECT_EQ(recovered(data()), bytes());
    std::string many(before.st_size, 'z');
    type("\x1b<");
    type(many);
    run();
    pause(2000);
    pause(2000);
    ASSERT_EQ(stat(data().c_str(), &after), 0);
    EXPECT_LT(after.st_size, 2 * (before.st_size + static_cast<off_t>(many.size())) + 4096) << "copied afresh";
    EXPECT_EQ(recovered(data()), bytes());
}

// The copy of a large text is made in steps; changes before the part
// copied go into the journal, those after it into the copy, and a line
// joined across the step is taken as it was.
TEST_F(RecoveryTest, ACopyInStepsFollowsTheChangesMeanwhile) {
    std::string text;
    for (int i = 0; i < 150000; ++i)
        text += "a line of the text " + std::to_string(i) + "\n";
    editing("huge.txt", text);
    keys("x");
    scripted.now += 2000;  // the write is due
    auto at = [](long index, bool end) {
        curwp->dot_line = curbp->header->next;
        for (long i = 0; i < index; ++i)
            curwp->dot_line = curwp->dot_line->next;
        curwp->dot_offset = end ? curwp->dot_line->used : 0;
    };
    int steps = 0;
    for (long copied; (idlerun(1), copied = recoverycopying(curbp)) >= 0; ++steps) {
        if (copied < 3)
            continue;
        if (steps % 2 == 0) {
            at(copied, true);
            linsertblock(" at the next");  // the line to copy next moves to a larger block
            at(copied - 2, false);
            linsertblock("before ");
            at(copied + 5, false);
            ldelete(4, false);
        } else {
            at(copied - 2, false);
            lnewline();
            at(copied, true);
            ldelete(1, false);  // joins the last line copied with the next
        }
    }
    EXPECT_GE(steps, 4) << "a large text is copied in several steps";
    pause(3000);
    ASSERT_NE(data(), "");
    EXPECT_EQ(recovered(data()), bytes());
}

// Damage anywhere after the copy gives back the copy and every whole
// batch before it, never a crash; damage in the copy gives nothing.
TEST_F(RecoveryTest, DamagedDataGivesBackWhatIsWhole) {
    editing("d.txt", "alpha\nbeta");
    keys("1");
    pause(2000);
    std::string first = bytes();
    std::string afterfirst = readfile(data());
    keys("2\r3");
    pause(2000);
    std::string whole = readfile(data());
    std::string last = bytes();
    ASSERT_GT(whole.size(), afterfirst.size());
    auto textof = [](const Recovered& rec) {
        std::string t;
        for (const std::string& l : rec.lines)
            t += l + "\n";
        return t;
    };
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        Recovered rec = readjournal(std::string_view(whole).substr(0, cut));
        ASSERT_EQ(rec.valid, cut >= afterfirst.size()) << cut;
        if (!rec.valid)
            continue;
        EXPECT_EQ(textof(rec), cut == whole.size() ? last : first) << "cut at " << cut;
        EXPECT_EQ(rec.damaged, cut > afterfirst.size() && cut < whole.size()) << cut;
    }
    std::mt19937 rng(11);
    for (int run = 0; run < 3000; ++run) {
        std::string bad = whole;
        for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
            bad[rng() % bad.size()] ^= static_cast<char>(1 + rng() % 255);
        Recovered rec = readjournal(bad);
        if (rec.valid) {
            EXPECT_TRUE(textof(rec) == first || textof(rec) == last) << run;
        }
    }
    for (int run = 0; run < 1000; ++run) {
        std::string noise(rng() % 300, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        EXPECT_FALSE(readjournal(whole.substr(0, rng() % 40) + noise).valid) << run;
    }
}

// The text after the n-th step of the killed editor below: each types a
// line at the end, and a line break after it.
std::string killtext(int n) {
    std::string t = "start\n";
    for (int i = 1; i <= n; ++i)
        t += "line " + std::to_string(i) + "\n\n";
    return t;
}

// Editors killed at random moments while they write, a new line and a
// write after another (the journal outgrowing the short text makes fresh
// copies among the appends): what the data gives back is the text of the
// last write that completed, or of the one under way, never a mix.
TEST_F(RecoveryTest, AKillAtAnyMomentOfAWriteLeavesAWholeText) {
    constexpr int RUNS = 300;
    constexpr int STEPS = 400;
    editing("k.txt", "start");
    std::string path = recoveryfile(canonicalpath(curbp->file_name), 0);
    std::mt19937 rng(5);
    int partial = 0;
    for (int run = 0; run < RUNS; ++run) {
        unlink(path.c_str());
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        pid_t pid = fork();
        if (pid == 0) {
            close(done[0]);
            for (int n = 1; n <= STEPS; ++n) {
                keys("\x1b>line " + std::to_string(n) + "\r");
                pause(2000);
                (void)!write(done[1], &n, sizeof n);
            }
            _exit(0);
        }
        close(done[1]);
        usleep(static_cast<useconds_t>(rng() % 20000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        int last = 0;
        for (int n; read(done[0], &n, sizeof n) == sizeof n;)
            last = n;
        close(done[0]);
        ASSERT_LT(last, STEPS) << "the kill came after the last write";
        if (!exists(path)) {
            EXPECT_EQ(last, 0) << "a completed write left no data";
            continue;
        }
        std::string text = recovered(path);
        bool whole = text == killtext(last) || text == killtext(last + 1);
        EXPECT_TRUE(whole) << "run " << run << ", last write " << last << ":\n" << text;
        partial += text == killtext(last + 1) ? 1 : 0;
        if (!whole)
            break;
    }
    RecordProperty("kills_during_a_write", partial);
}

// A write that fails (the file size limit) is told once, between
// commands, and the editor goes on; the next writes are tried later, and
// their failures told no more.
TEST_F(RecoveryTest, AFailingWriteIsToldOnce) {
    editing("full.txt", std::string(5000, 'f'));
    struct rlimit limit {4096, 4096};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    keys("a");
    pause(2000);
    EXPECT_EQ(message(), "[Cannot write recovery data: File too large]");
    EXPECT_EQ(data(), "");
    for (int i = 0; i < 3; ++i) {
        keys("b");
        pause(40000);
        EXPECT_EQ(message(), "") << "told no more, try " << i;
        EXPECT_EQ(data(), "");
    }
    EXPECT_EQ(text().substr(0, 6), "abbbff");
}

}  // namespace

namespace {

// An editor that has ended but that its parent has not yet collected (a
// zombie) no longer edits the file; one that runs does.
TEST(RecoveryOwnerTest, AZombieIsNoLongerTheEditor) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    RecoveryOwner owner = ownerfor("/some/file");
    owner.pid = child;
    std::string stat = readfile("/proc/" + std::to_string(child) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int n = 3; n <= 22; ++n)
        fields >> field;
    owner.started = std::stoll(field);
    EXPECT_TRUE(owneralive(owner)) << "a running editor";
    kill(child, SIGKILL);
    siginfo_t info;
    ASSERT_EQ(waitid(P_PID, child, &info, WEXITED | WNOWAIT), 0);  // ended, not yet collected
    EXPECT_FALSE(owneralive(owner)) << "a zombie";
    waitpid(child, nullptr, 0);
}

}  // namespace
