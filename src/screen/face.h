// Faces: what a screen cell shows (normal text, a mode line, a match, the
// line-number gutter, a syntax class), and the one table that says how each
// face looks: attributes and colours. The terminal driver turns a look into
// the description's own capabilities, within the colours it has.
#pragma once

#include <string>
#include <string_view>

enum Face : unsigned char {
    FACE_TEXT,          // normal text, in the terminal's own colours
    FACE_MODE,          // a mode line
    FACE_MATCH,         // a match of the search
    FACE_MATCH_DOT,     // the match at dot
    FACE_GUTTER,        // the line-number gutter
    FACE_COMMENT,       // the syntax classes, from here to the end
    FACE_STRING,
    FACE_NUMBER,
    FACE_KEYWORD,
    FACE_TYPE,
    FACE_FUNCTION,
    FACE_PREPROCESSOR,
    FACE_CONSTANT,
    FACE_OPERATOR,
    FACE_ERROR,
    NUM_FACES
};

constexpr int FACE_SYNTAX_FIRST = FACE_COMMENT;  // the first syntax class

// Attribute bits of a look.
constexpr int ATTR_BOLD = 0x1;
constexpr int ATTR_UNDERLINE = 0x2;
constexpr int ATTR_STANDOUT = 0x4;
constexpr int ATTR_REVERSE = 0x8;

// A colour: the terminal's default, an index of the 256-colour palette
// (0 to 7 the basic colours, 8 to 15 their bright forms), or with
// COLOUR_RGB a direct colour whose low 24 bits are 0xRRGGBB.
constexpr int COLOUR_DEFAULT = -1;
constexpr int COLOUR_RGB = 0x1000000;
constexpr int rgbcolour(int r, int g, int b) { return COLOUR_RGB | r << 16 | g << 8 | b; }

// How a face looks.
struct Look {
    int attrs = 0;              // ATTR_* bits
    int fg = COLOUR_DEFAULT;    // foreground
    int bg = COLOUR_DEFAULT;    // background
};

inline bool operator==(const Look& a, const Look& b) { return a.attrs == b.attrs && a.fg == b.fg && a.bg == b.bg; }

constexpr Look PLAIN_LOOK{};

// The colours a terminal can show.
enum Depth {
    DEPTH_MONO,    // none: attributes only
    DEPTH_8,       // the 8 basic colours
    DEPTH_16,      // and their bright forms
    DEPTH_256,     // the 256-colour palette
    DEPTH_DIRECT,  // any 24-bit colour
};

// The look of a face at a depth: the one set for it, or its default, with
// its colours brought within the depth (the nearest the depth has). Without
// colour a syntax class looks plain.
Look facelook(int face, Depth depth);

// Changes the look of a face for every depth. Bumps facegeneration.
void setlook(int face, const Look& look);
extern unsigned facegeneration;  // changes whenever a look changes

// The face a name stands for ("match", "comment", ...); -1 for none. The
// text face is the terminal's own and has no name here.
int facenamed(std::string_view name);

// Reads a look from its written form: blank-separated words, each an
// attribute ("bold", "underline", "standout", "reverse"), "plain" (nothing
// set) or a colour as "fg=COLOUR" or "bg=COLOUR", where COLOUR is
// "default", a basic colour's name ("red", "bright-red", ...), a palette
// index 0 to 255 or "#RRGGBB". False, with *bad the word it could not read,
// for anything else.
bool parselook(std::string_view text, Look* look, std::string* bad);

// The nearest colour a depth has to a colour (the default stays default).
int reducecolour(int colour, Depth depth);
// The 0xRRGGBB of a palette index, as the common 256-colour palette has it.
int palettergb(int index);
