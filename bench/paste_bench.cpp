// A paste of 5,000 lines of 34 bytes written at once into the editor's
// pseudo-terminal, timed until its last line is on the screen: typed as
// keys on a terminal without bracketed paste (in ASCII, and in C.UTF-8 in
// UTF-8 text of as many bytes), and as one bracketed paste.
// The floor is the same bytes through the same pseudo-terminal into a
// reader that throws them away (cat > /dev/null, here head -c so that it
// says when it has read them all), timed just before each paste.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/session.h"
#include "support.h"

namespace {

constexpr int PASTE_LINES = 5000;
constexpr long TYPED_BYTES_LIMIT = 20 * 1024;  // written to the terminal for a paste typed as keys
constexpr double TYPED_RATIO_LIMIT = 3.0;      // a paste typed as keys against the floor
constexpr double BRACKETED_RATIO_LIMIT = 2.0;  // a bracketed paste against the floor

using Clock = std::chrono::steady_clock;

// Line n: 33 characters and a carriage return, as a terminal sends a line
// break.
std::string pasteline(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "pasted line %05d of the text xxxx", n);
    return text;
}

// The same in UTF-8 text, as many bytes: ideographs, accented letters and
// an emoji.
std::string utf8pasteline(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "line %05d \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xc3\xa9\xc3\xbc \xf0\x9f\x98\x80 xy",
                  n);
    return text;
}

std::string pastelines(std::string (*line)(int)) {
    std::string text;
    for (int n = 1; n <= PASTE_LINES; ++n)
        text += line(n) + "\r";
    return text;
}

const std::string& pastetext() {
    static std::string text = pastelines(pasteline);
    return text;
}

// The xterm description without bracketed paste, under a name that is no
// xterm's: the editor then gets the paste as typed keys.
const std::string& nopasteterminfo() {
    static std::string dir;
    if (dir.empty()) {
        std::string source;
        FILE* in = popen("infocmp -x xterm", "r");
        for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;)
            source += static_cast<char>(c);
        if (in != nullptr)
            pclose(in);
        size_t names = source.find("xterm|");
        if (names != std::string::npos)
            source.replace(names, 6, "vedra-nopaste|");
        for (const char* cap : {"BD=", "BE=", "PE=", "PS="}) {
            size_t at = source.find(cap);
            if (at != std::string::npos)
                source.erase(at, source.find(',', at) + 1 - at);
        }
        dir = compile_terminfo(source);
    }
    return dir;
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The floor: the seconds the bytes take through a pseudo-terminal into a
// reader that throws them away; negative when it failed.
double floorseconds(const std::string& bytes) {
    SessionOptions o;
    o.program = "/bin/sh";
    o.args = {"-c", "stty raw -echo; echo ready; head -c " + std::to_string(bytes.size()) + " >/dev/null; echo read-all"};
    Session s(o);
    if (!s.wait_contains(0, "ready"))
        return -1;
    auto start = Clock::now();
    s.send(bytes);
    if (!s.wait_for([&] { return s.screen().find("read-all") != std::string::npos; }, 30000))
        return -1;
    return seconds(start);
}

// The editor on an empty buffer (in C.UTF-8 with `utf8`): the seconds a
// paste takes until its `last` line shows, and the bytes it wrote to the
// terminal meanwhile; negative when it failed.
double editorseconds(const std::string& terminfo, const std::string& term, const std::string& bytes,
                     const std::string& last, bool utf8, long* written) {
    SessionOptions o;
    o.terminfo = terminfo;
    o.term = term;
    o.utf8 = utf8;
    Session s(o);
    if (!s.wait_contains(22, "VedraWrite") || !s.wait_drawn())
        return -1;
    long before = s.bytes();
    auto start = Clock::now();
    s.send(bytes);
    auto done = [&] {
        auto [row, col] = s.cursor();
        return col == 0 && row > 0 && s.row(row - 1) == last;
    };
    if (!s.wait_for(done, 30000))
        return -1;
    double took = seconds(start);
    *written = s.bytes() - before;
    return took;
}

// Each round times the floor for `text` and then the editor's paste of
// `sent` (the text, with or without paste marks), back to back; the
// editor's time is the iteration's. Reports the median ratio against
// `limit` and returns the most bytes written to the terminal in a round.
long pasterounds(benchmark::State& state, const std::string& what, double limit, const std::string& terminfo,
                 const std::string& term, const std::string& text, const std::string& sent, const std::string& last,
                 bool utf8) {
    std::vector<double> ratios;
    long most = 0;
    for (auto _ : state) {
        long written = 0;
        double floor = floorseconds(text);
        double took = floor > 0 ? editorseconds(terminfo, term, sent, last, utf8, &written) : -1;
        if (took < 0) {
            state.SkipWithError("the paste never showed whole");
            return most;
        }
        state.SetIterationTime(took);
        ratios.push_back(took / floor);
        most = std::max(most, written);
    }
    state.counters["terminal_bytes"] = static_cast<double>(most);
    pairedreport(state, what, ratios, limit, "floor_ratio");
    return most;
}

// A paste typed as keys on a terminal that does not mark pastes, in ASCII
// or (in C.UTF-8) in UTF-8 text of as many bytes.
void typedpaste(benchmark::State& state, bool utf8) {
    static const std::string utf8text = pastelines(utf8pasteline);
    const std::string& text = utf8 ? utf8text : pastetext();
    std::string last = utf8 ? utf8pasteline(PASTE_LINES) : pasteline(PASTE_LINES);
    std::string what = utf8 ? "a paste typed as keys in C.UTF-8 / the floor" : "a paste typed as keys / the floor";
    long most = pasterounds(state, what, TYPED_RATIO_LIMIT, nopasteterminfo(), "vedra-nopaste", text, text, last, utf8);
    if (most > TYPED_BYTES_LIMIT) {
        char line[128];
        std::snprintf(line, sizeof line, "a paste typed as keys wrote %ld bytes to the terminal (limit %ld)", most,
                      TYPED_BYTES_LIMIT);
        benchfailure(line);
    }
}

void BM_PasteTyped(benchmark::State& state) { typedpaste(state, false); }

void BM_PasteTypedUtf8(benchmark::State& state) { typedpaste(state, true); }

void BM_PasteBracketed(benchmark::State& state) {
    pasterounds(state, "a bracketed paste / the floor", BRACKETED_RATIO_LIMIT, "", "xterm", pastetext(),
                "\x1b[200~" + pastetext() + "\x1b[201~", pasteline(PASTE_LINES), false);
}

}  // namespace

BENCHMARK(BM_PasteTyped)->Arg(PASTE_LINES)->UseManualTime()->Iterations(15);
BENCHMARK(BM_PasteTypedUtf8)->Arg(PASTE_LINES)->UseManualTime()->Iterations(15);
BENCHMARK(BM_PasteBracketed)->Arg(PASTE_LINES)->UseManualTime()->Iterations(15);
