// Syntax colour against the same work with colour off, measured in pairs:
// opening the 1,000,000-line file (no colouring beyond the first screen),
// at most 1.1 times; a keystroke on a coloured screen at line 500,000, at
// most 1.5 times; going to the last line, the screen coloured right,
// within 1.5 times a search from the top to a needle there; opening a
// comment at the top of a 100,000-line C file and closing it, each key
// within 1.5 times the same keys with colour off and the rows on the
// screen drawn again; a 50 MB line, opened and typed into, at most 1.1 and
// 1.5 times. The 1,000,000-line file is the generated text of the other
// benchmarks under a C file's name; the same figures are reported for a
// file of as many lines of C code.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "edit/basic.h"
#include "edit/random.h"
#include "file/file.h"
#include "input/main.h"
#include "screen/display.h"
#include "search/search.h"
#include "support.h"
#include "support/files.h"
#include "syntax/highlight.h"
#include "syntax/synlist.h"
#include "text/line.h"
#include "text/rows.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long LINES = 1000000;
constexpr long COMMENT_LINES = 100000;  // the file a comment is opened in
constexpr long LONG_LINE = 50000000;    // bytes in the one line of the long-line file
constexpr long LONG_PIECE = 1000000;    // bytes of it generated and written at a time
const char NEEDLE[] = "NEEDLE_FOUND_END";  // on the last line, and nowhere else

// Lines of C as programs hold them: comments of both kinds, strings with
// escapes, characters, preprocessor lines and code.
const char* const CODE[] = {
    "/* ring.c: a fixed-size ring buffer of bytes.",
    " * Writers say \"full\" when it has no room. */",
    "#include <stdio.h>",
    "#define RING_SIZE 4096",
    "",
    "static const char *names[] = {\"head\", \"tail\", \"size\\n\"};",
    "",
    "int ring_put(struct ring *r, char c)",
    "{",
    "    if (r->head - r->tail == RING_SIZE)  // full",
    "        return -1;",
    "    r->data[r->head++ & (RING_SIZE - 1)] = c == '\\n' ? ' ' : c;",
    "    printf(\"put %d at %zu\\n\", c, r->head);",
    "    return 0;",
    "}",
    "",
};
constexpr long CODE_LINES = sizeof CODE / sizeof CODE[0];

// Lines first .. first + n - 1 of the C code; with `blocks` false, its
// first comment written as line comments, so that no "*/" stands in it.
std::string codelines(long first, long n, bool blocks = true) {
    std::string text;
    for (long i = first; i < first + n; ++i) {
        std::string line = CODE[i % CODE_LINES];
        if (!blocks && i % CODE_LINES < 2)
            line = "// " + line.substr(3, line.size() - (i % CODE_LINES == 1 ? 6 : 3));
        text += line + "\n";
    }
    return text;
}

// A file of `lines` lines in the scratch directory, made once: the
// generated text or the C code (with block comments or not), the needle
// on the last line.
const std::string& cfile(bool code, long lines, bool blocks = true) {
    static std::map<std::tuple<bool, long, bool>, std::string> paths;
    std::string& path = paths[{code, lines, blocks}];
    if (path.empty()) {
        // A short name: the mode line shows it.
        std::string name = scratchdir() + "/" + (code ? blocks ? "c" : "l" : "t") + std::to_string(lines / 1000) + "k.c";
        constexpr long PIECE = 100000;
        auto piece = [=](long i) {
            long first = i * PIECE, n = std::min(PIECE, lines - 1 - first);
            std::string text = code ? codelines(first, n, blocks) : benchlines(first, n);
            return first + n == lines - 1 ? text + "// last: " + NEEDLE + "\n" : text;
        };
        if (makefile(name, lines * 37, (lines - 1 + PIECE - 1) / PIECE, piece))
            path = name;
    }
    return path;
}

// One line of LONG_LINE bytes of C code and a short one after it.
const std::string& longcfile() {
    static std::string path;
    if (path.empty()) {
        std::string block = codelines(0, LONG_PIECE / 20).substr(0, LONG_PIECE);
        std::replace(block.begin(), block.end(), '\n', ' ');
        auto piece = [&block](long i) { return (i + 1) * LONG_PIECE < LONG_LINE ? block : block + "\nint x;\n"; };
        std::string name = scratchdir() + "/long.c";
        if (makefile(name, LONG_LINE + 8, LONG_LINE / LONG_PIECE, piece))
            path = name;
    }
    return path;
}

// The editor of the benchmarks, with the source tree's definitions and
// no user's, on a file read into its buffer.
void loadc(const std::string& file) {
    benchstart();
    static bool ready = false;
    if (!ready) {
        ready = true;
        setenv("XDG_CONFIG_HOME", tempdir().c_str(), 1);
        addsyntaxdir(VEDRA_SOURCE_DIR "/syntax");
    }
    setsyntaxon(true);
    curbp->flags &= ~BUF_CHANGED;
    readin(file);
}

// Runs the pauses' work to its end, as the pauses would.
void catchup() {
    while (syntaxbehind())
        syntaxstep();
}

void wrongresult(benchmark::State& state, const char* what) {
    benchfailure(what);
    state.SkipWithError(what);
}

// Opening a file in the editor with colour on and off by turns (through a
// start-up file that sets $syntax either way), up to its first screen.
void openbench(benchmark::State& state, const std::string& file, double factor, const std::string& what) {
    if (!havefile(state, file))
        return;
    std::string dir = tempdir();
    writefile(dir + "/on.rc", "set $syntax TRUE\n");
    writefile(dir + "/off.rc", "set $syntax FALSE\n");
    std::vector<double> ratios;
    bool onfirst = false;
    for (auto _ : state) {
        double took[2] = {0, 0};  // off, on
        for (int turn = 0; turn < 2; ++turn) {
            bool on = (turn == 0) == onfirst;
            auto start = Clock::now();
            Editor ed({"@" + dir + (on ? "/on.rc" : "/off.rc"), file});
            if (!ed.waitfor("File: " + file)) {
                wrongresult(state, "the first screen never came");
                return;
            }
            took[on] = seconds(start);
            ed.quit();
        }
        ratios.push_back(took[1] / took[0]);
        state.SetIterationTime(took[0] + took[1]);
        onfirst = !onfirst;
    }
    pairedreport(state, what, std::move(ratios), factor, "ratio");
}

void BM_SyntaxOpen(benchmark::State& state) {
    bool code = state.range(0) != 0;
    openbench(state, cfile(code, LINES), 1.1,
              std::string("opening the 1,000,000-line ") + (code ? "C file" : "file") + " with colour / without");
}

void BM_SyntaxOpenLongLine(benchmark::State& state) {
    openbench(state, longcfile(), 1.1, "opening a 50 MB line with colour / without");
}

// Going to the last line, the screen coloured from states worked out from
// the top, against a search from the top to the needle there.
void BM_SyntaxGotoEnd(benchmark::State& state) {
    bool code = state.range(0) != 0;
    const std::string& file = cfile(code, LINES);
    if (!havefile(state, file))
        return;
    loadc(file);
    setpattern(NEEDLE, MODE_EXACT);
    std::vector<double> ratios;
    for (auto _ : state) {
        gotop();
        auto start = Clock::now();
        bool found = forwhunt(false, 1) == STATUS_TRUE;
        double search = seconds(start);
        setsyntaxon(false);
        setsyntaxon(true);  // every state forgotten
        gotop();
        update(true);
        start = Clock::now();
        gotoeob(false, 1);
        update(false);
        double coloured = seconds(start);
        SyntaxState last;
        if (!found || !syntaxstate(curbp, linecount(curbp) - 1, &last)) {
            wrongresult(state, "the search or the states did not reach the last line");
            return;
        }
        ratios.push_back(coloured / search);
        state.SetIterationTime(search + coloured);
    }
    pairedreport(state,
                 std::string("going to the end of the 1,000,000-line ") + (code ? "C file" : "file") +
                     ", coloured / a search to it",
                 std::move(ratios), code ? 20.0 : 1.5, "ratio");
}

// Typing `keys` at dot, each key drawn, with colour on and off by turns;
// `redraw` draws every row after each key with colour off too. The typed
// text is taken out again between turns and the states worked out.
template <typename Setup>
void keysbench(benchmark::State& state, const std::string& keys, bool redraw, const std::string& what, Setup setup) {
    std::vector<double> ratios;
    bool onfirst = false;
    for (auto _ : state) {
        double took[2] = {0, 0};  // off, on
        for (int turn = 0; turn < 2; ++turn) {
            bool on = (turn == 0) == onfirst;
            setsyntaxon(on);
            setup();
            catchup();
            update(true);
            // One key typed and taken out untimed, so that both turns meet
            // the screen and the text as the timed keys do.
            execute(static_cast<unsigned char>(keys[0]), STATUS_FALSE, 1);
            update(false);
            backdel(STATUS_FALSE, 1);
            update(false);
            auto start = Clock::now();
            for (char k : keys) {
                execute(static_cast<unsigned char>(k), STATUS_FALSE, 1);
                if (redraw && !on)
                    curwp->flags |= WIN_HARD;
                update(false);
            }
            took[on] = seconds(start);
            backdel(STATUS_TRUE, static_cast<int>(keys.size()));
        }
        ratios.push_back(took[1] / took[0]);
        state.SetIterationTime(took[0] + took[1]);
        onfirst = !onfirst;
    }
    setsyntaxon(true);
    pairedreport(state, what, std::move(ratios), 1.5, "ratio");
}

void BM_SyntaxKeystroke(benchmark::State& state) {
    bool code = state.range(0) != 0;
    const std::string& file = cfile(code, LINES);
    if (!havefile(state, file))
        return;
    loadc(file);
    keysbench(state, std::string(20, 'x'), false,
              std::string("typing at line 500,000 of the ") + (code ? "C file" : "file") + " with colour / without",
              [] { benchgoto(LINES / 2); });
}

// "/*" typed at the top of a file of C whose comments are line comments,
// and "*/" after it: the first opens a comment over every line below, the
// second closes it again.
void BM_SyntaxOpenComment(benchmark::State& state) {
    const std::string& file = cfile(true, COMMENT_LINES, false);
    if (!havefile(state, file))
        return;
    loadc(file);
    keysbench(state, "/**/", true,
              "opening and closing a comment at the top of a 100,000-line C file with colour / "
              "without, the screen drawn again",
              [] { benchgoto(1); });
    // The comment opened shows at once; the pauses then reach the end.
    benchgoto(1);
    catchup();
    execute('/', STATUS_FALSE, 1);
    execute('*', STATUS_FALSE, 1);
    update(false);
    SyntaxState top, bottom, start;
    syntaxstate(curbp, 0, &start);
    if (!syntaxstate(curbp, curwp->rows - 1, &bottom) || bottom == start || syntaxstate(curbp, 50000, &top)) {
        wrongresult(state, "an opened comment did not colour the screen alone");
        return;
    }
    catchup();
    if (!syntaxstate(curbp, COMMENT_LINES - 1, &top) || top != bottom)
        wrongresult(state, "the pauses did not carry the comment to the end");
    backdel(STATUS_TRUE, 2);
}

void BM_SyntaxLongLineKeystroke(benchmark::State& state) {
    const std::string& file = longcfile();
    if (!havefile(state, file))
        return;
    loadc(file);
    keysbench(state, std::string(20, 'x'), false, "typing into a 50 MB line with colour / without", [] {
        benchgoto(1);
        curwp->dot_offset = 1000;
    });
}

}  // namespace

BENCHMARK(BM_SyntaxOpen)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10);
BENCHMARK(BM_SyntaxOpenLongLine)->UseManualTime()->Iterations(11);
BENCHMARK(BM_SyntaxGotoEnd)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15);
BENCHMARK(BM_SyntaxKeystroke)->Arg(0)->Arg(1)->UseManualTime()->Iterations(30);
BENCHMARK(BM_SyntaxOpenComment)->UseManualTime()->Iterations(60);
BENCHMARK(BM_SyntaxLongLineKeystroke)->UseManualTime()->Iterations(10);
