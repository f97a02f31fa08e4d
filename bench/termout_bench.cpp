// Bytes written to the terminal by a scripted session in a 24x80 xterm:
// open a 300-line file, page down 10 times, search for a word near the
// end, type a line and delete it. The same run with an xterm description
// lacking the scroll region, scroll and insert/delete line capabilities is
// the floor's counterpart: it writes what the editor always wrote. Both
// run without syntax colour.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/session.h"
#include "support.h"

namespace {

constexpr double BYTES_LIMIT = 0.75;  // with row capabilities, in bytes without them
constexpr int FILE_LINES = 300;
constexpr int ZEBRA_LINE = 290;  // the line holding the word searched for
constexpr int PAGES = 10;
constexpr int PAGE = 20;  // lines a page moves in a 22-row window
const char* const TYPED = "a new line typed here";

// Line n (1-based) of a C-like file: indented statements of varying length.
std::string fileline(int n) {
    if (n == ZEBRA_LINE)
        return "    /* the zebra marks the place near the end */";
    static const char* const words[] = {"static", "int",    "const",  "char",   "return", "while",
                                        "if",     "else",   "struct", "buffer", "line",   "window",
                                        "screen", "update", "count",  "next",   "prev",   "(void)"};
    unsigned seed = static_cast<unsigned>(n) * 2654435761u;
    std::string s(4 * (seed % 4), ' ');
    int count = 1 + static_cast<int>((seed >> 8) % 11);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += std::string(i == 0 ? "" : " ") + words[(seed >> 16) % (sizeof words / sizeof words[0])];
    }
    return s + (n % 4 == 0 ? ";" : "");
}

std::string filetext() {
    std::string text;
    for (int n = 1; n <= FILE_LINES; ++n)
        text += fileline(n) + "\n";
    return text;
}

// The xterm description without the capabilities that move rows.
std::string plainxterm() {
    static const std::set<std::string> dropped = {"csr", "ind", "ri", "il", "il1", "dl", "dl1", "indn", "rin"};
    FILE* in = popen("infocmp -x xterm", "r");
    if (in == nullptr)
        return "";
    std::string source, field;
    bool escaped = false;
    for (int c; (c = std::fgetc(in)) != EOF;) {
        field += static_cast<char>(c);
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == ',' || c == '\n') {
            size_t start = field.find_first_not_of(" \t");
            std::string name = start == std::string::npos ? "" : field.substr(start);
            name = name.substr(0, name.find_first_of("=#@,"));
            if (!dropped.count(name) && field[start == std::string::npos ? 0 : start] != '#')
                source += field;
            field.clear();
        }
    }
    pclose(in);
    return compile_terminfo(source);
}

// Runs the session; the bytes it wrote, or -1 when a screen never came.
long scriptedrun(const std::string& dir, const std::string& terminfo) {
    SessionOptions o;
    o.cwd = dir;
    o.terminfo = terminfo;
    o.args = {"@plain.rc", "file.c"};
    Session s(o);
    auto shows = [&](int row, int line, std::pair<int, int> cursor) {
        return s.wait_for([&] { return s.row(row) == fileline(line) && s.cursor() == cursor; });
    };
    if (!shows(0, 1, {0, 0}))
        return -1;
    for (int page = 1; page <= PAGES; ++page) {
        s.send("\x16");
        if (!s.wait_for([&] {
                return s.row(0) == fileline(1 + page * PAGE) && s.row(21) == fileline(22 + page * PAGE) &&
                       s.cursor() == std::make_pair(0, 0);
            }))
            return -1;
    }
    s.send("\x13");
    if (!s.wait_contains(23, "Search"))
        return -1;
    s.send("zebra\x1b");
    int col = static_cast<int>(fileline(ZEBRA_LINE).find("zebra")) + 5;
    if (!shows(11, ZEBRA_LINE, {11, col}))
        return -1;
    s.send("\x05\r");
    if (!s.wait_for([&] { return s.row(13) == fileline(ZEBRA_LINE + 1) && s.cursor() == std::make_pair(12, 0); }))
        return -1;
    s.send(TYPED);
    if (!s.wait_for([&] { return s.row(12) == TYPED && s.cursor() == std::make_pair(12, 21); }))
        return -1;
    s.send("\x01\x0b\x0b");
    if (!shows(21, ZEBRA_LINE + 10, {12, 0}) || s.row(12) != fileline(ZEBRA_LINE + 1))
        return -1;
    return s.bytes();
}

void BM_TerminalBytes(benchmark::State& state) {
    std::string dir = tempdir();
    writefile(dir + "/file.c", filetext());
    // Syntax colour, whose bytes both runs would send alike, is off: the
    // runs weigh what moving rows saves.
    writefile(dir + "/plain.rc", "set $syntax FALSE\n");
    std::string plain = plainxterm();
    if (plain.empty()) {
        state.SkipWithError("no xterm description to strip");
        return;
    }
    long rows = 0, without = 0;
    for (auto _ : state) {
        rows = scriptedrun(dir, "");
        without = scriptedrun(dir, plain);
    }
    if (rows < 0 || without <= 0) {
        state.SkipWithError("a screen of the scripted run never came");
        return;
    }
    double ratio = static_cast<double>(rows) / static_cast<double>(without);
    state.counters["bytes"] = static_cast<double>(rows);
    state.counters["plain_bytes"] = static_cast<double>(without);
    state.counters["ratio"] = ratio;
    if (ratio > BYTES_LIMIT) {
        char what[128];
        std::snprintf(what, sizeof what, "terminal bytes %ld, %.2f times the %ld without row capabilities (limit %.2f)",
                      rows, ratio, without, BYTES_LIMIT);
        benchfailure(what);
    }
}

}  // namespace

BENCHMARK(BM_TerminalBytes)->Iterations(1);
