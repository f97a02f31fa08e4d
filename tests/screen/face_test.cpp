// Faces and their looks: the written form of a look, colours brought
// within a terminal's depth, the defaults at each depth, and the bytes the
// driver sends from one look to another on real descriptions.
#include "support/editor.h"

#include <cstdlib>
#include <string>
#include <termcap.h>

#include "screen/face.h"
#include "screen/tface.h"

namespace {

using FaceTest = EditorTest;

TEST_F(FaceTest, LooksReadFromTheirWrittenForm) {
    struct Case {
        const char* text;
        bool ok;
        Look look;
        const char* bad;
    } cases[] = {
        {"bold", true, {ATTR_BOLD, COLOUR_DEFAULT, COLOUR_DEFAULT}, ""},
        {"  underline\tstandout reverse ", true, {ATTR_UNDERLINE | ATTR_STANDOUT | ATTR_REVERSE, COLOUR_DEFAULT, COLOUR_DEFAULT}, ""},
        {"fg=red bg=bright-blue", true, {0, 1, 12}, ""},
        {"fg=244 bg=#1a2B3c", true, {0, 244, rgbcolour(0x1a, 0x2b, 0x3c)}, ""},
        {"bold plain fg=default", true, PLAIN_LOOK, ""},
        {"", true, PLAIN_LOOK, ""},
        {"fg=256", false, {}, "fg=256"},
        {"bold bg=#12345", false, {}, "bg=#12345"},
        {"fg=purple", false, {}, "fg=purple"},
        {"blink", false, {}, "blink"},
        {"fg=-1", false, {}, "fg=-1"},
    };
    for (const Case& c : cases) {
        Look look{ATTR_BOLD, 3, 3};
        std::string bad;
        EXPECT_EQ(parselook(c.text, &look, &bad), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(look, c.look) << c.text;
        else
            EXPECT_EQ(bad, c.bad) << c.text;
    }
}

TEST_F(FaceTest, ColoursComeWithinTheDepth) {
    struct Case {
        int colour;
        Depth depth;
        int want;
    } cases[] = {
        {COLOUR_DEFAULT, DEPTH_8, COLOUR_DEFAULT},
        {5, DEPTH_MONO, COLOUR_DEFAULT},
        {220, DEPTH_256, 220},
        {rgbcolour(0xff, 0xd7, 0x00), DEPTH_256, 220},
        {rgbcolour(0x80, 0x80, 0x80), DEPTH_256, 244},
        {12, DEPTH_16, 12},
        {12, DEPTH_8, 4},
        {196, DEPTH_16, 9},        // pure red: the bright one
        {196, DEPTH_8, 1},
        {rgbcolour(0, 0, 0), DEPTH_8, 0},
        {rgbcolour(0x12, 0x34, 0x56), DEPTH_DIRECT, rgbcolour(0x12, 0x34, 0x56)},
        {208, DEPTH_DIRECT, 208},  // a palette colour stays one; the driver sends it
    };
    for (const Case& c : cases)
        EXPECT_EQ(reducecolour(c.colour, c.depth), c.want) << c.colour << " at depth " << c.depth;
    EXPECT_EQ(palettergb(16), 0x000000);
    EXPECT_EQ(palettergb(231), 0xffffff);
    EXPECT_EQ(palettergb(232), 0x080808);
    EXPECT_EQ(palettergb(208), 0xff8700);
}

TEST_F(FaceTest, DefaultsAtEachDepthAndWithoutColourNoSyntaxClass) {
    EXPECT_EQ(facelook(FACE_MODE, DEPTH_MONO).attrs, ATTR_STANDOUT);
    EXPECT_EQ(facelook(FACE_MODE, DEPTH_256).attrs, ATTR_STANDOUT);  // the mode line stays reverse video
    EXPECT_EQ(facelook(FACE_MATCH, DEPTH_MONO).attrs, ATTR_STANDOUT);
    EXPECT_EQ(facelook(FACE_GUTTER, DEPTH_MONO), PLAIN_LOOK);
    EXPECT_EQ(facelook(FACE_TEXT, DEPTH_DIRECT), PLAIN_LOOK);
    Look match8 = facelook(FACE_MATCH, DEPTH_8);
    EXPECT_EQ(match8.fg, 0);
    EXPECT_EQ(match8.bg, 3);
    const char* const names[] = {"mode-line", "match", "match-at-dot", "gutter", "comment", "string", "number",
                                 "keyword", "type", "function", "preprocessor", "constant", "operator", "error"};
    for (int f = FACE_MODE; f < NUM_FACES; ++f)
        EXPECT_EQ(facenamed(names[f - FACE_MODE]), f) << names[f - FACE_MODE];
    for (int f = FACE_SYNTAX_FIRST; f < NUM_FACES; ++f) {
        EXPECT_EQ(facelook(f, DEPTH_MONO), PLAIN_LOOK) << f;
        EXPECT_NE(facelook(f, DEPTH_256), PLAIN_LOOK) << f;
    }
    setlook(FACE_COMMENT, {ATTR_BOLD, 2, COLOUR_DEFAULT});
    EXPECT_EQ(facelook(FACE_COMMENT, DEPTH_256).fg, 2);
    EXPECT_EQ(facelook(FACE_COMMENT, DEPTH_MONO), PLAIN_LOOK);
    setlook(FACE_MATCH, {ATTR_UNDERLINE, rgbcolour(0xff, 0, 0), COLOUR_DEFAULT});
    EXPECT_EQ(facelook(FACE_MATCH, DEPTH_MONO), (Look{ATTR_UNDERLINE, COLOUR_DEFAULT, COLOUR_DEFAULT}));
    EXPECT_EQ(facelook(FACE_MATCH, DEPTH_8).fg, 1);
    EXPECT_EQ(facelook(FACE_MATCH_DOT, DEPTH_8).bg, 6);  // the others keep their defaults
    EXPECT_EQ(facenamed("text"), -1);  // the terminal's own
    EXPECT_EQ(facenamed("nonsense"), -1);
}

// Loads the capabilities of a description from the system's database.
void describe(const char* name) {
    static char entry[2048];
    ASSERT_EQ(tgetent(entry, name), 1) << name;
    loadfacecaps();
}

struct Change {
    const char* term;
    const char* colorterm;  // COLORTERM; null for none
    Depth depth;
    Look from, to;
    const char* bytes;
};

TEST_F(FaceTest, ChangesAreTheShortestTheDescriptionAllows) {
    const Look match{0, 16, 220}, dotmatch{0, 16, 208}, boldred{ATTR_BOLD, 1, COLOUR_DEFAULT};
    const Look so{ATTR_STANDOUT, COLOUR_DEFAULT, COLOUR_DEFAULT}, sou{ATTR_STANDOUT | ATTR_UNDERLINE, COLOUR_DEFAULT, COLOUR_DEFAULT};
    const Change cases[] = {
        {"xterm-256color", nullptr, DEPTH_256, PLAIN_LOOK, match, "\x1b[38;5;16m\x1b[48;5;220m"},
        {"xterm-256color", nullptr, DEPTH_256, match, dotmatch, "\x1b[48;5;208m"},          // the background alone
        {"xterm-256color", nullptr, DEPTH_256, match, PLAIN_LOOK, "\x1b[0m"},               // a reset ends colours too
        {"screen-256color", nullptr, DEPTH_256, Look{ATTR_UNDERLINE | ATTR_STANDOUT, 1, 2},
         Look{ATTR_UNDERLINE | ATTR_STANDOUT, COLOUR_DEFAULT, 2}, "\x1b[39;49m\x1b[42m"},      // op: shorter than a reset and both attributes
        {"xterm-256color", nullptr, DEPTH_256, boldred, PLAIN_LOOK, "\x1b[0m"},             // bold ends only with a reset
        {"xterm-256color", nullptr, DEPTH_256, sou, so, "\x1b[24m"},
        {"xterm", nullptr, DEPTH_8, PLAIN_LOOK, Look{0, 0, 3}, "\x1b[30m\x1b[43m"},
        {"xterm-256color", "truecolor", DEPTH_DIRECT, PLAIN_LOOK, Look{0, rgbcolour(1, 2, 3), COLOUR_DEFAULT},
         "\x1b[38;2;1;2;3m"},
        {"xterm", "24bit", DEPTH_DIRECT, PLAIN_LOOK, Look{0, COLOUR_DEFAULT, 208}, "\x1b[48;2;255;135;0m"},
        {"vt100", nullptr, DEPTH_MONO, PLAIN_LOOK, sou, "\x1b[4m$<2>\x1b[7m$<2>"},
        {"vt100", nullptr, DEPTH_MONO, sou, PLAIN_LOOK, "\x1b[0m$<2>"},
        {"vt100", nullptr, DEPTH_MONO, sou, Look{ATTR_UNDERLINE, COLOUR_DEFAULT, COLOUR_DEFAULT}, "\x1b[0m$<2>\x1b[4m$<2>"},  // its se is a reset
        {"linux", nullptr, DEPTH_8, so, Look{0, 7, 1}, "\x1b[m\x0f\x1b[37m\x1b[41m"},
        {"linux", nullptr, DEPTH_8, sou, so, "\x1b[24m"},
    };
    for (const Change& c : cases) {
        if (c.colorterm != nullptr)
            setenv("COLORTERM", c.colorterm, 1);
        else
            unsetenv("COLORTERM");
        describe(c.term);
        EXPECT_EQ(facedepth(), c.depth) << c.term;
        EXPECT_EQ(lookchange(c.from, c.to), c.bytes) << c.term;
    }
    unsetenv("COLORTERM");
}

// A face's look on the terminal: within what its description can show.
TEST_F(FaceTest, TerminalLooks) {
    describe("xterm-256color");
    EXPECT_FALSE(lookknown());  // after loading: the next change starts from a reset
    EXPECT_EQ(lookchange(PLAIN_LOOK, termlook(FACE_GUTTER)), "\x1b[38;5;244m");
    describe("vt100");
    EXPECT_EQ(termlook(FACE_GUTTER), PLAIN_LOOK);
    EXPECT_EQ(termlook(FACE_MATCH).attrs, ATTR_STANDOUT);
    setlook(FACE_ERROR, {ATTR_REVERSE, COLOUR_DEFAULT, COLOUR_DEFAULT});
    EXPECT_EQ(termlook(FACE_ERROR), PLAIN_LOOK);  // no colour: no syntax class, whatever was set
    setlook(FACE_GUTTER, {ATTR_REVERSE, COLOUR_DEFAULT, COLOUR_DEFAULT});
    describe("xterm");  // where reverse and standout are one, they are one attribute
    EXPECT_EQ(termlook(FACE_GUTTER).attrs, ATTR_STANDOUT);
}

}  // namespace
