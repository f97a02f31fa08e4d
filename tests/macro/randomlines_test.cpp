#include "support/editor.h"

#include <random>
#include <string>
#include <vector>

#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"

namespace {

// Random command lines, run as a buffer in restricted mode, never crash the
// editor: every token kind, directive and command name is mixed, with
// numbers at the integer limits and lines that make the buffer or stored
// macros run themselves. (A count as large as the largest int is left out:
// commands that repeat would take hours over it.)
class RandomLinesTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomLinesTest, NeverBreakTheEditor) {
    restflag = 1;
    std::mt19937 rng(GetParam());
    std::vector<std::string> words;
    for (const CommandName* cp = names; cp->name != nullptr; ++cp) {
        std::string n = cp->name;
        if (n != "exit-vedra" && n != "quick-exit")
            words.push_back(n);
    }
    for (const char* w : {"!if", "!else", "!endif", "!goto", "!return", "!force", "!endm", "*top", "%v", "$curline",
                          "$fillcol", "$cbufname", "$pagelen", "$curwidth", "&add", "&div", "&mod", "&lef", "&rig",
                          "&mid", "&ind", "&cat", "&not", "#main", "\"two words\"", "~n", "12", "-3", "0", "99999",
                          "TRUE", "FALSE", "^X^F", "M-A", "wrap", "view", "magic", "a*b", "[a-", "x", "main",
                          "2147483648", "-2147483648", "-2147483647", "4294967295", "&neg", "&sub", "&tim",
                          "script", "1", "2"})
        words.push_back(w);
    // Magic patterns that match empty text, on their own and as replace
    // commands with their arguments.
    for (const char* empty : {"$", "x*", ".*", "[a-z]*", "^"}) {
        words.push_back(empty);
        for (const char* with : {" ab", " \"\""}) {
            words.push_back(std::string("replace-string ") + empty + with);
            words.push_back(std::string("query-replace-string ") + empty + with);
        }
    }
    const char* const recursive[] = {"execute-buffer script", "execute-macro-1", "execute-macro-2",
                                     "1 store-macro", "2 store-macro", "!endm"};
    Buffer* bp = bfind("script", true, 0);
    for (int round = 0; round < 30; ++round) {
        std::string script;
        for (int i = 0; i < 20; ++i) {
            std::string line;
            int n = 1 + static_cast<int>(rng() % 5);
            for (int k = 0; k < n; ++k)
                line += words[rng() % words.size()] + " ";
            if (rng() % 10 == 0)
                line = recursive[rng() % std::size(recursive)];
            script += (i == 0 ? "" : "\n") + line;
        }
        filltext(bp, script);  // as the editor clears a buffer: its history goes too
        if (round % 2 == 1)
            curbp->modes |= MODE_MAGIC;  // so that the patterns above are magic
        dobuf(bp);
        mstore = 0;
        bstore = nullptr;
        scripted.keys.assign(40, 0x07);  // any question asked is aborted
        update(true);
        ASSERT_EQ(curwp->buffer, curbp);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomLinesTest, ::testing::Range(1u, 9u));

}  // namespace
