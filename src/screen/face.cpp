/*
 * Turns a face number into the attributes and colours to draw it with at a given colour depth. A
 * look set by the user replaces the three built-in defaults of its face and serves every depth, so
 * facelook reduces its colours to what the depth can show each time it is asked. Written looks go
 * through parselook, and facenamed gives the number under which setlook stores them. The table of
 * set looks and facegeneration are the shared state, and setlook changes both together.
 */
#include "screen/face.h"

#include <array>
#include <charconv>
#include <climits>

namespace {

// A face's name and its default looks: without colour, with the 8 basic
// colours, and with the 256-colour palette (which direct colour uses too).
// The colours are of middle lightness, so that they read on dark and on
// light backgrounds alike; a match is dark text on a light background of
// its own, whatever the terminal's.
struct FaceDefault {
    const char* name;  // the name set-face takes
    Look mono;         // no colour
    Look basic;        // 8 or 16 colours
    Look full;         // 256 or direct colour
};

constexpr Look fgcolour(int fg, int attrs = 0) { return {attrs, fg, COLOUR_DEFAULT}; }
constexpr Look fgbg(int fg, int bg, int attrs = 0) { return {attrs, fg, bg}; }
constexpr Look attrsonly(int attrs) { return {attrs, COLOUR_DEFAULT, COLOUR_DEFAULT}; }

// Indexed by face number, so the rows must stand in the order of the FACE_* values. A row left out
// would leave a null name at the end, which facenamed cannot compare.
const FaceDefault DEFAULTS[NUM_FACES] = {
    {"text", PLAIN_LOOK, PLAIN_LOOK, PLAIN_LOOK},
    {"mode-line", attrsonly(ATTR_STANDOUT), attrsonly(ATTR_STANDOUT), attrsonly(ATTR_STANDOUT)},
    {"match", attrsonly(ATTR_STANDOUT), fgbg(0, 3), fgbg(16, 220)},
    {"match-at-dot", attrsonly(ATTR_STANDOUT | ATTR_UNDERLINE), fgbg(0, 6), fgbg(16, 208)},
    {"gutter", PLAIN_LOOK, fgcolour(5), fgcolour(244)},
    {"comment", PLAIN_LOOK, fgcolour(6), fgcolour(66)},
    {"string", PLAIN_LOOK, fgcolour(2), fgcolour(28)},
    {"number", PLAIN_LOOK, fgcolour(1), fgcolour(166)},
    {"keyword", PLAIN_LOOK, fgcolour(4, ATTR_BOLD), fgcolour(127, ATTR_BOLD)},
    {"type", PLAIN_LOOK, fgcolour(6, ATTR_BOLD), fgcolour(31)},
    {"function", PLAIN_LOOK, attrsonly(ATTR_BOLD), fgcolour(130)},
    {"preprocessor", PLAIN_LOOK, fgcolour(5), fgcolour(97)},
    {"constant", PLAIN_LOOK, fgcolour(1, ATTR_BOLD), fgcolour(160)},
    {"operator", PLAIN_LOOK, PLAIN_LOOK, fgcolour(136)},
    {"error", PLAIN_LOOK, fgbg(7, 1, ATTR_BOLD), fgbg(231, 160, ATTR_BOLD)},
};

// The looks set by set-face, for every depth; unset faces take their
// defaults.
struct SetLook {
    bool set = false;  // a look was set
    Look look;         // the look set
};
std::array<SetLook, NUM_FACES> setlooks;

const char* const COLOUR_NAMES[8] = {"black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"};

// The first 16 colours as the common palette has them.
constexpr int BASIC_RGB[16] = {0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
                               0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
constexpr int CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};

// The squared distance between two colours; the root is not needed, as distances are only
// compared.
long distance(int a, int b) {
    long dr = (a >> 16 & 0xFF) - (b >> 16 & 0xFF);
    long dg = (a >> 8 & 0xFF) - (b >> 8 & 0xFF);
    long db = (a & 0xFF) - (b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

// The palette index from `first` to `last` nearest to a 0xRRGGBB.
int nearest(int rgb, int first, int last) {
    int best = first;
    long bestd = LONG_MAX;
    for (int i = first; i <= last; ++i) {
        long d = distance(rgb, palettergb(i));
        if (d < bestd) {
            bestd = d;
            best = i;
        }
    }
    return best;
}

// substr stops at the end of s, so a word shorter than head compares unequal.
bool startswith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// Reads a colour's written form; false for none.
bool parsecolour(std::string_view w, int* colour) {
    if (w == "default") {
        *colour = COLOUR_DEFAULT;
        return true;
    }
    // The bright names are the basic ones eight places on: "bright-blue" is 4 + 8 = 12.
    int bright = startswith(w, "bright-") ? 8 : 0;
    std::string_view base = bright ? w.substr(7) : w;
    for (int i = 0; i < 8; ++i) {
        if (base == COLOUR_NAMES[i]) {
            *colour = i + bright;
            return true;
        }
    }
    if (w.size() == 7 && w[0] == '#') {
        int v = 0;
        // from_chars reports success even when it stops early, so the end is checked too:
        // "#12345g" would otherwise pass as 0x12345.
        auto [end, err] = std::from_chars(w.data() + 1, w.data() + 7, v, 16);
        if (err != std::errc() || end != w.data() + 7)
            return false;
        *colour = COLOUR_RGB | v;
        return true;
    }
    int v = 0;
    auto [end, err] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (err != std::errc() || end != w.data() + w.size() || w.empty() || v < 0 || v > 255)
        return false;
    *colour = v;
    return true;
}

// Reads one word of a look into it.
bool parseword(std::string_view w, Look* look) {
    static const struct {
        const char* name;
        int attr;
    } ATTRS[] = {{"bold", ATTR_BOLD}, {"underline", ATTR_UNDERLINE}, {"standout", ATTR_STANDOUT}, {"reverse", ATTR_REVERSE}};
    // Attributes add up from word to word, while "plain" drops all that came before it: "bold
    // plain fg=2" leaves only the colour.
    for (const auto& a : ATTRS) {
        if (w == a.name) {
            look->attrs |= a.attr;
            return true;
        }
    }
    if (w == "plain") {
        *look = PLAIN_LOOK;
        return true;
    }
    if (startswith(w, "fg="))
        return parsecolour(w.substr(3), &look->fg);
    if (startswith(w, "bg="))
        return parsecolour(w.substr(3), &look->bg);
    return false;
}

}  // namespace

// Goes up with each setlook, so that looks kept from an earlier facelook can be known to be out of
// date.
unsigned facegeneration = 0;

// Takes 0 to 255 and does not check it. After the 16 basic colours come the 216 of the cube, then
// 24 greys from 232 (level 8) to 255 (level 238).
int palettergb(int index) {
    if (index < 16)
        return BASIC_RGB[index];
    if (index >= 232) {
        int v = 8 + 10 * (index - 232);
        return v << 16 | v << 8 | v;
    }
    // The index in the cube is a number in base 6 with the digits red, green, blue: 208 gives 192,
    // digits 5, 2, 0, so 0xff8700.
    int i = index - 16;
    return CUBE_LEVELS[i / 36] << 16 | CUBE_LEVELS[i / 6 % 6] << 8 | CUBE_LEVELS[i % 6];
}

int reducecolour(int colour, Depth depth) {
    // The default colour must leave here, being neither a palette index nor an RGB value for the
    // steps below.
    if (colour == COLOUR_DEFAULT || depth == DEPTH_DIRECT)
        return colour;
    if (depth == DEPTH_MONO)
        return COLOUR_DEFAULT;
    bool rgb = colour & COLOUR_RGB;
    int value = colour & ~COLOUR_RGB;
    switch (depth) {
    case DEPTH_256:
        // The search starts at 16 because terminals commonly let their users change the first 16
        // colours.
        return rgb ? nearest(value, 16, 255) : value;
    case DEPTH_16:
        return !rgb && value < 16 ? value : nearest(rgb ? value : palettergb(value), 0, 15);
    default:
        // A bright colour falls back to its basic one, not to the nearest: 8 becomes 0, where the
        // nearest to its grey 0x7f7f7f would be 3, yellow.
        if (!rgb && value < 16)
            return value % 8;
        return nearest(rgb ? value : palettergb(value), 0, 7);
    }
}

Look facelook(int face, Depth depth) {
    const FaceDefault& d = DEFAULTS[face];
    Look look = setlooks[face].set ? setlooks[face].look : depth == DEPTH_MONO ? d.mono : depth < DEPTH_256 ? d.basic : d.full;
    // Without colour the syntax faces are plain even when a look with attributes was set for them.
    // The test relies on their numbers coming last.
    if (depth == DEPTH_MONO && face >= FACE_SYNTAX_FIRST)
        return PLAIN_LOOK;
    look.fg = reducecolour(look.fg, depth);
    look.bg = reducecolour(look.bg, depth);
    return look;
}

void setlook(int face, const Look& look) {
    setlooks[face] = {true, look};
    ++facegeneration;
}

int facenamed(std::string_view name) {
    // The search starts past FACE_TEXT, so that face cannot be found by name and gets -1.
    for (int f = FACE_TEXT + 1; f < NUM_FACES; ++f)
        if (name == DEFAULTS[f].name)
            return f;
    return -1;
}

bool parselook(std::string_view text, Look* look, std::string* bad) {
    // The words are gathered here and copied out at the end, so a bad word leaves the caller's
    // look untouched. Text that is empty or all blanks succeeds with a fresh Look.
    Look out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        size_t end = text.find_first_of(" \t", i);
        std::string_view w = text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
        if (!parseword(w, &out)) {
            *bad = std::string(w);
            return false;
        }
        i += w.size();
    }
    *look = out;
    return true;
}
