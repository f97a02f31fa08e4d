// The editor inside a real tmux, whose pane is read back with
// capture-pane: rows holding characters that terminals count otherwise
// than the editor (joined emoji, skin tones, flags, presentation selectors)
// come out without stale text from what the row showed before.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/files.h"

namespace {

// A tmux server of the test's own, on a socket in a fresh directory.
class Tmux {
public:
    Tmux() : dir_(tempdir()), socket_(dir_ + "/sock") {}
    // The editor is left as a user leaves it before the server goes, so
    // that it never ends by the hangup in the middle of its exit.
    ~Tmux() {
        run("send-keys -t 0 C-x C-c");
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (access((dir_ + "/exited").c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        run("kill-server");
    }

    // Starts a session whose pane runs the command in the test's directory;
    // the pane stays after it, and its end is told by the file "exited".
    void start(const std::string& command) const {
        run("new-session -d -x 80 -y 24 -c " + dir_ + " '" + command + "; touch " + dir_ + "/exited; sleep 30'");
    }

    // Runs a tmux command; its standard output.
    std::string run(const std::string& args) const {
        std::string out;
        FILE* p = popen(("tmux -S " + socket_ + " -f /dev/null " + args + " 2>/dev/null").c_str(), "r");
        if (p == nullptr)
            return out;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
        return out;
    }

    // The pane's rows, as tmux shows them.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        std::string all = run("capture-pane -p -t 0");
        for (size_t start = 0, nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
            out.push_back(all.substr(start, nl - start));
        return out;
    }

    // Waits for a condition on the rows, at most ms.
    bool wait(const std::function<bool(const std::vector<std::string>&)>& pred, int ms = 5000) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            if (pred(rows()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < until);
        return false;
    }

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string socket_;
};

std::string withoutblanks(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ')
            out += c;
    return out;
}

bool haveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

TEST(InTmux, RowsWithDisputedWidthsLeaveNoStaleText) {
    if (!haveTmux())
        GTEST_SKIP() << "no tmux";
    Tmux t;
    const std::string words = "xxxxxxxxxx ordinary.";
    const std::vector<std::string> emoji = {
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9xxxxxx ordinary.",  // joined by a zero-width joiner
        "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbdxxxxxx ordinary.",              // a skin tone
        "\xf0\x9f\x87\xab\xf0\x9f\x87\xb7xxxxxxxx ordinary.",            // a flag
        "\xe2\x9d\xa4\xef\xb8\x8f\xe2\x9d\xa4\xef\xb8\x8fxxxxxxxx ordinary.",  // presentation selectors
        "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7 end",  // a family, then the row blank
    };
    std::string first, second;
    for (size_t i = 0; i < emoji.size(); ++i) {
        first += words + "\n";
        second += emoji[i] + "\n";
    }
    writefile(t.dir() + "/words.txt", first);
    writefile(t.dir() + "/emoji.txt", second);
    std::string env = "env -i HOME=" + t.dir() + " XDG_CONFIG_HOME=" + t.dir() + "/config XDG_STATE_HOME=" + t.dir() +
                      "/state LANG=C.UTF-8 TERM=tmux-256color PATH=/usr/bin:/bin";
    t.start(env + " " + VEDRA_BINARY + " words.txt emoji.txt");
    ASSERT_TRUE(t.wait([&](const auto& rows) { return !rows.empty() && rows[0] == words; }));
    t.run("send-keys -t 0 C-x x");  // next-buffer: the emoji rows over the words
    ASSERT_TRUE(t.wait([&](const auto& rows) { return rows.size() > emoji.size() && rows[0] != words; }));
    ASSERT_TRUE(t.wait([&](const auto& rows) {
        for (size_t i = 0; i < emoji.size(); ++i)
            if (withoutblanks(rows[i]) != withoutblanks(emoji[i]))
                return false;
        return true;
    })) << [&] {
        std::string shown;
        for (const std::string& r : t.rows())
            shown += r + "\n";
        return shown;
    }();
}

}  // namespace
