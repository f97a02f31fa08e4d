// Texts with the cursor drawn in, for the editing tests: "|" marks dot and
// "^" the mark; a last line "~" stands for the end-of-buffer position, so
// "ab\n~|" is dot after the last line and "ab\n|" dot on an empty last line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "support/editor.h"
#include "text/line.h"

class CursorTest : public EditorTest {
protected:
    // Replaces the text and sets dot (and the mark, when drawn) from the
    // markers; without "|" dot is at the start.
    void place(std::string_view drawn) {
        std::string clean;
        int line = 0, off = 0;
        int dotl = 0, doto = 0, markl = -1, marko = 0;
        for (char c : drawn) {
            if (c == '|' || c == '^') {
                (c == '|' ? dotl : markl) = line;
                (c == '|' ? doto : marko) = off;
                continue;
            }
            clean += c;
            if (c == '\n') {
                ++line;
                off = 0;
            } else {
                ++off;
            }
        }
        int lines = line + 1;
        if (clean == "~") {
            clean.clear();
            lines = 0;
        } else if (clean.size() >= 2 && clean.compare(clean.size() - 2, 2, "\n~") == 0) {
            clean.erase(clean.size() - 2);
            lines = line;
        }
        settext(clean);
        curwp->dot_line = lineat(dotl, lines);
        curwp->dot_offset = dotl == lines ? 0 : doto;
        if (markl >= 0) {
            curwp->mark_line = lineat(markl, lines);
            curwp->mark_offset = markl == lines ? 0 : marko;
        }
    }

    // The text with "|" at dot and "^" at the mark.
    std::string shown() const {
        std::string out;
        Line* header = curbp->header;
        for (Line* lp = header->next;; lp = lp->next) {
            if (lp != header->next)
                out += '\n';
            if (lp == header)
                out += '~';
            for (int i = 0; i <= lp->used; ++i) {
                if (lp == curwp->mark_line && i == curwp->mark_offset)
                    out += '^';
                if (lp == curwp->dot_line && i == curwp->dot_offset)
                    out += '|';
                if (i < lp->used)
                    out += lp->text[i];
            }
            if (lp == header)
                break;
        }
        if (curwp->dot_line != header && curwp->mark_line != header)
            out.erase(out.rfind("\n~"));
        return out;
    }

    // The kill buffer's text.
    static std::string kbuf() {
        std::string out;
        kwalk([&out](int c) { out += static_cast<char>(c); });
        return out;
    }

private:
    // Line n (from 0) of the buffer; n == lines gives the header.
    static Line* lineat(int n, int lines) {
        Line* lp = curbp->header->next;
        for (int i = 0; i < n && i < lines; ++i)
            lp = lp->next;
        return lp;
    }
};

// One case of a key table: the text before with dot and mark drawn in, the
// buffer's modes, the keys typed, and the text after.
struct KeyCase {
    const char* name;    // the test's name
    const char* before;  // drawn as place() reads it
    int modes;           // MODE_* bits of the buffer
    const char* keys;    // typed through the command loop
    const char* after;   // drawn as shown() writes it
    const char* killed;  // the kill buffer afterwards; null: not checked
};

// gtest shows a case by its name.
inline void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

inline std::string keycasename(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

// Runs one KeyCase; a table instantiates it with INSTANTIATE_TEST_SUITE_P.
class KeyCaseTest : public CursorTest, public ::testing::WithParamInterface<KeyCase> {
protected:
    void check() {
        const KeyCase& c = GetParam();
        place(c.before);
        curbp->modes = c.modes;
        keys(c.keys);
        EXPECT_EQ(shown(), c.after);
        if (c.killed != nullptr) {
            EXPECT_EQ(kbuf(), c.killed);
        }
    }
};
