// The block scans against the scan defined position by position: random
// texts, patterns, modes, directions and starting points must give the same
// status, dot and match length.
#include "support/editor.h"

#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "core.h"
#include "search/isearch.h"
#include "search/search.h"
#include "text/line.h"

namespace {

// Text bytes: letters of both cases, the bytes beside the letters in ASCII
// ('@', '`', '_'), a line break inside a line, and a byte above 0x7F.
const char ALPHABET[] = "aAbBnN@`_\n\xe1";

class ScanTest : public EditorTest {
protected:
    std::mt19937 rng{7};

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    std::string randomtext(int maxlen) {
        std::string s;
        for (int n = pick(maxlen + 1); n > 0; --n)
            s += ALPHABET[pick(sizeof ALPHABET - 1)];
        return s;
    }

    // Lines of random text, now and then long ones, now and then with a
    // line break byte inside a line; dot anywhere, the header included.
    void randombuffer() {
        Line* header = curbp->header;
        while (header->next != header)
            lfree(header->next);
        for (int n = pick(5); n > 0; --n)
            lappend(header, randomtext(pick(8) == 0 ? 300 : 6));
        int count = 0;
        for (Line* lp = header->next; lp != header; lp = lp->next)
            ++count;
        Line* lp = header;
        for (int k = pick(count + 1); k > 0; --k)
            lp = lp->next;
        curwp->dot_line = lp;
        curwp->dot_offset = pick(lp->used + 1);
        curbp->modes = pick(2) ? MODE_EXACT : 0;
    }

    // A pattern that is often in the text: a piece of the buffer (lines
    // joined by newlines), some letters in the other case; else random bytes.
    std::string randompattern() {
        std::string text;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            text += std::string(lp->text, lp->used) + "\n";
        if (text.empty() || pick(2) == 0) {
            std::string p = randomtext(4);
            return p.empty() ? "a" : p;
        }
        size_t start = static_cast<size_t>(pick(static_cast<int>(text.size())));
        std::string p = text.substr(start, 1 + static_cast<size_t>(pick(24)));
        for (char& c : p)
            if (std::isalpha(static_cast<unsigned char>(c)) && pick(4) == 0)
                c ^= 0x20;
        return p;
    }

    // The scan by its definition: from dot to the boundary, one position at
    // a time, `match` moves a copy of the position past what it matched.
    template <typename M>
    int slowscan(int direct, int beg_or_end, M match) {
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        while (!boundry(lp, off, direct)) {
            Line* endline = lp;
            int endoff = off;
            if (match(&endline, &endoff)) {
                bool far = beg_or_end ^ direct;
                curwp->dot_line = far ? endline : lp;
                curwp->dot_offset = far ? endoff : off;
                return STATUS_TRUE;
            }
            nextch(&lp, &off, direct);
        }
        return STATUS_FALSE;
    }

    int slowplain(const std::string& p, int direct, int beg_or_end) {
        return slowscan(direct, beg_or_end, [&](Line** lp, int* off) {
            for (unsigned char pc : p)
                if (!eq(nextch(lp, off, direct), pc))
                    return false;
            return true;
        });
    }

    int slowmagic(const std::vector<PatternElement>& pe, int direct, int beg_or_end) {
        return slowscan(direct, beg_or_end, [&](Line** lp, int* off) {
            mclen = 0;
            return amatch(pe.data(), direct, lp, off);
        });
    }

    struct Outcome {
        int status;
        Line* line;
        int off;
        long len;
        bool operator==(const Outcome&) const = default;
    };

    // Runs a scan from dot, records where it left dot, and puts dot back.
    template <typename F>
    Outcome outcome(F scan) {
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        int status = scan();
        Outcome o{status, curwp->dot_line, curwp->dot_offset, status == STATUS_TRUE ? mclen : 0};
        curwp->dot_line = lp;
        curwp->dot_offset = off;
        return o;
    }

    std::string describe(const std::string& p, int direct, int beg_or_end) {
        std::string text;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            text += std::string(lp->text, lp->used) + "|";
        return "pattern '" + p + "' direction " + std::to_string(direct) + " selector " +
               std::to_string(beg_or_end) + " modes " + std::to_string(curbp->modes) + " text " + text +
               " dot offset " + std::to_string(curwp->dot_offset);
    }
};

TEST_F(ScanTest, PlainScansMatchTheDefinition) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randompattern();
        int direct = pick(2), beg_or_end = pick(2);
        mclen = 0;
        Outcome slow = outcome([&] { return slowplain(p, direct, beg_or_end); });
        Outcome fast = outcome([&] { return scanner(p, direct, beg_or_end); });
        ASSERT_EQ(fast, slow) << describe(p, direct, beg_or_end);
    }
}

TEST_F(ScanTest, MagicScansMatchTheDefinition) {
    const char* pieces[] = {"a", "A", "n", "_", "@", "`", "\n", "\xe1", ".", "[ab]", "[^a]", "[A-B]", "[_`]",
                            "[^\n]", "*", "*", "^", "$", "\\.", "\\*"};
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        pat.clear();
        for (int n = 1 + pick(4); n > 0; --n)
            pat += pieces[pick(sizeof pieces / sizeof pieces[0])];
        curbp->modes |= MODE_MAGIC;
        ASSERT_EQ(mcstr(), STATUS_TRUE) << pat;
        int direct = pick(2), beg_or_end = pick(2);
        const std::vector<PatternElement>& pe = direct == SCAN_FORWARD ? mcpat : tapcm;
        Outcome slow = outcome([&] { return slowmagic(pe, direct, beg_or_end); });
        Outcome fast = outcome([&] { return mcscanner(pe, direct, beg_or_end); });
        ASSERT_EQ(fast, slow) << describe(pat, direct, beg_or_end);
    }
}

// The incremental search's test in place: the text from dot, read on
// through line ends but not past the last line, begins with the pattern.
TEST_F(ScanTest, IncrementalMatchInPlace) {
    for (int round = 0; round < 20000; ++round) {
        randombuffer();
        std::string p = randomtext(4);
        Line* lp = curwp->dot_line;
        int off = curwp->dot_offset;
        bool expected = true;
        for (unsigned char pc : p) {
            bool atend = off == lp->used;
            int c = atend ? '\n' : lgetc(lp, off++);
            if (atend) {
                lp = lp->next;
                off = 0;
            }
            if ((atend && lp == curbp->header) || !eq(c, pc)) {
                expected = false;
                break;
            }
        }
        ASSERT_EQ(match_pat(p), expected) << describe(p, 0, 0);
    }
}

}  // namespace
