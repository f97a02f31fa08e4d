// Saves cut short: the editor killed with SIGKILL at random moments of a
// save leaves the old text or the new one whole, never a mix; what a save
// cut short leaves behind is named or removed when the file is read again.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "e2e/session.h"

namespace {

// A text of `lines` lines of 100 bytes, each telling its kind and number.
std::string bigtext(const std::string& kind, int lines) {
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 100);
    for (int i = 0; i < lines; ++i) {
        std::string line = kind + " line " + std::to_string(i) + " ";
        line.resize(99, kind[0]);
        text += line + "\n";
    }
    return text;
}

// The names in a directory that begin with `prefix`.
std::vector<std::string> named(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& name : entries(dir))
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    return found;
}

// Starts an editor on the new text and writes it over the target; returns
// once the answer that starts the save is sent.
void startsave(Session& s, int lines) {
    ASSERT_TRUE(s.wait_row(23, "[Read " + std::to_string(lines) + " lines]", 20000)) << s.screen();
    s.send("\x18\x17target\r");
    ASSERT_TRUE(s.wait_row(23, "File exists; overwrite it [y/n]?")) << s.screen();
    s.send("y");
}

class SaveCutShort : public ::testing::TestWithParam<bool> {};

// With a second hard link the target is written where it stands; without,
// through a temporary file that takes its place.
TEST_P(SaveCutShort, KillLeavesTheOldTextOrTheNewNeverAMix) {
    const bool inplace = GetParam();
    const int lines = 60000;  // 6 MB
    std::string dir = tempdir();
    const std::string oldtext = bigtext("old", lines), newtext = bigtext("new", lines);
    writefile(dir + "/new", newtext);
    SessionOptions o;
    o.cwd = dir;
    o.args = {"new"};
    auto reset = [&] {
        writefile(dir + "/target", oldtext);
        if (inplace && !exists(dir + "/link")) {
            ASSERT_EQ(link((dir + "/target").c_str(), (dir + "/link").c_str()), 0);
        }
    };
    reset();
    // A save run to its end gives the span that the kills fall in.
    auto began = std::chrono::steady_clock::now();
    long span;
    {
        Session s(o);
        startsave(s, lines);
        began = std::chrono::steady_clock::now();
        ASSERT_TRUE(s.wait_row(23, "[Wrote " + std::to_string(lines) + " lines]", 20000)) << s.screen();
        span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count();
        s.signal(SIGKILL);
        s.wait_exit();
    }
    ASSERT_EQ(readfile(dir + "/target"), newtext);
    std::mt19937 rng(7);
    int olds = 0, news = 0, backups = 0;
    for (int run = 0; run < 20; ++run) {
        reset();
        for (const std::string& name : named(dir, "target.backup."))
            unlink((dir + "/" + name).c_str());
        Session s(o);
        startsave(s, lines);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % (span + span / 4 + 1)));
        s.signal(SIGKILL);
        s.wait_exit();
        std::string now = readfile(dir + "/target");
        std::vector<std::string> kept = named(dir, "target.backup.");
        SCOPED_TRACE("run " + std::to_string(run));
        if (now == newtext) {
            ++news;
        } else if (now == oldtext) {
            ++olds;
        } else {
            ASSERT_EQ(kept.size(), 1u) << "a mix of old and new, and no backup";
            EXPECT_EQ(readfile(dir + "/" + kept[0]), oldtext) << "the backup is not the old text whole";
            ++backups;
        }
        if (inplace)
            EXPECT_EQ(readfile(dir + "/link"), now) << "the target lost its link";
        else
            EXPECT_TRUE(kept.empty());
        EXPECT_LE(named(dir, ".vedra.").size(), 1u);
        // Read again, the target's directory loses the temporary files of
        // the killed editor; a backup is named.
        bool leftover = !named(dir, ".vedra.").empty();
        SessionOptions again = o;
        again.args = {"target"};
        Session t(again);
        ASSERT_TRUE(t.wait_contains(22, "target")) << t.screen();
        ASSERT_TRUE(t.wait_for([&] { return !t.row(23).empty(); })) << t.screen();
        if (!kept.empty()) {
            EXPECT_EQ(t.row(23).rfind("[A save of target was cut short: its old text is in target.backup.", 0), 0u)
                << t.screen();
        } else if (leftover) {
            EXPECT_EQ(t.row(23).rfind("[Removed .vedra.", 0), 0u) << t.screen();
        }
        EXPECT_TRUE(named(dir, ".vedra.").empty());
        t.send("\x18\x03");
        EXPECT_EQ(t.wait_exit(), 0);
    }
    std::printf("in place %d: %d old, %d new, %d old in a backup (span %ld us)\n", inplace, olds, news, backups,
                span);
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveCutShort, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InPlace" : "ThroughATemporaryFile"; });

TEST(SaveCutShort, ReadingAgainSaysOnceWhatWasLeft) {
    std::string dir = tempdir();
    std::string ended = std::to_string(endedpid());
    writefile(dir + "/f", "text\n");
    writefile(dir + "/.vedra." + ended + ".abc123", "half a text");
    writefile(dir + "/.vedra." + ended + ".def456", "half another");
    SessionOptions o;
    o.cwd = dir;
    o.args = {"f"};
    {
        Session s(o);
        ASSERT_TRUE(s.wait_row(23, "[Removed 2 files left by saves cut short]")) << s.screen();
        s.send("\x18\x03");
        EXPECT_EQ(s.wait_exit(), 0);
    }
    EXPECT_EQ(entries(dir), std::vector<std::string>{"f"});
    Session s(o);
    ASSERT_TRUE(s.wait_row(23, "[Read 1 line]")) << s.screen();
    s.send("\x18\x03");
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace
