#include "screen/tface.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <termcap.h>

#include "screen/tcap.h"

namespace {

// The description's capabilities for looks; empty strings where it lacks
// one.
struct FaceCaps {
    std::string me;              // every attribute off
    std::string md, us, so, mr;  // bold, underline, standout, reverse on
    std::string ue, se;          // underline off, standout off
    std::string af, ab, op;      // foreground, background, both colours back to the default
    int colours = 0;             // colours the description names
    bool meclears = false;       // "me" ends the colours too (it is an SGR reset)
    bool sgrdirect = false;      // direct colour is sent as SGR 38;2 / 48;2 (COLORTERM)
    Depth depth = DEPTH_MONO;    // the colours the terminal shows
    int attrs = 0;               // the ATTR_* bits it can show
};
FaceCaps fc;

Look shown;          // the look the terminal shows
bool known = false;  // shown is known
bool stale = false;  // the terminal had other programs' output since

Look table[NUM_FACES];              // each face's look on this terminal
unsigned tablegen = ~0u;            // the facegeneration the table was made for
Depth tabledepth = DEPTH_MONO;      // and the depth

constexpr int DIRECT_COLOURS = 0x1000000;  // a description whose colours are 24-bit values

// An ECMA-48 reset of every attribute, which ends colours as well.
bool sgrreset(const std::string& s) {
    return s.find("\x1b[m") != std::string::npos || s.find("\x1b[0m") != std::string::npos;
}

bool colourterm() {
    const char* ct = std::getenv("COLORTERM");
    if (ct == nullptr)
        return false;
    std::string_view v = ct;
    return v == "truecolor" || v == "24bit";
}

// The string that turns an attribute on, or off (empty when it cannot be
// turned off alone: only "me" does it).
const std::string& attron(int attr) {
    switch (attr) {
    case ATTR_BOLD: return fc.md;
    case ATTR_UNDERLINE: return fc.us;
    case ATTR_STANDOUT: return fc.so;
    default: return fc.mr;
    }
}

// An exit that is a reset of every attribute (vt100's "se") ends no one
// attribute alone.
const std::string& attroff(int attr) {
    static const std::string none;
    const std::string& off = attr == ATTR_UNDERLINE ? fc.ue : attr == ATTR_STANDOUT ? fc.se : none;
    return off == fc.me || sgrreset(off) ? none : off;
}

constexpr int ATTRS[] = {ATTR_BOLD, ATTR_UNDERLINE, ATTR_STANDOUT, ATTR_REVERSE};

std::string sgrrgb(int base, int rgb) {
    return "\x1b[" + std::to_string(base) + ";2;" + std::to_string(rgb >> 16 & 0xFF) + ";" +
           std::to_string(rgb >> 8 & 0xFF) + ";" + std::to_string(rgb & 0xFF) + "m";
}

// The bytes that set a foreground (fg) or background colour.
std::string setcolour(bool fg, int colour) {
    const std::string& cap = fg ? fc.af : fc.ab;
    bool rgb = colour & COLOUR_RGB;
    int value = colour & ~COLOUR_RGB;
    if (fc.sgrdirect && (rgb || value >= fc.colours))
        return sgrrgb(fg ? 38 : 48, rgb ? value : palettergb(value));
    if (fc.colours >= DIRECT_COLOURS && (rgb || value >= 8))
        return expand(cap, std::max(rgb ? value : palettergb(value), 8));
    return expand(cap, value);
}

// The bytes that change the colours from (fg, bg) to the look's, the
// terminal's attributes staying; empty when they are the same.
std::string colourchange(int fg, int bg, const Look& to) {
    std::string s;
    if ((to.fg == COLOUR_DEFAULT && fg != COLOUR_DEFAULT) || (to.bg == COLOUR_DEFAULT && bg != COLOUR_DEFAULT)) {
        s = fc.op;
        fg = bg = COLOUR_DEFAULT;
    }
    if (to.fg != fg)
        s += setcolour(true, to.fg);
    if (to.bg != bg)
        s += setcolour(false, to.bg);
    return s;
}

bool hascolour(const Look& l) { return l.fg != COLOUR_DEFAULT || l.bg != COLOUR_DEFAULT; }

// From `from` by turning off what goes and on what comes; false when an
// attribute that goes cannot be turned off alone.
bool stepchange(const Look& from, const Look& to, std::string* out) {
    std::string s;
    for (int a : ATTRS) {
        if ((from.attrs & a) && !(to.attrs & a)) {
            const std::string& off = attroff(a);
            if (off.empty())
                return false;
            s += off;
        }
    }
    for (int a : ATTRS)
        if ((to.attrs & a) && !(from.attrs & a))
            s += attron(a);
    *out = s + colourchange(from.fg, from.bg, to);
    return true;
}

// From anything: everything off ("me", or where the description has none
// the exits of the attributes it has), then the look's attributes and
// colours.
std::string resetchange(const Look& from, bool fromknown, const Look& to) {
    std::string s = !fc.me.empty() ? fc.me : fc.se + fc.ue;
    bool colourson = !fromknown || hascolour(from);
    if (colourson && !fc.meclears && fc.depth != DEPTH_MONO)
        s += fc.op;
    for (int a : ATTRS)
        if (to.attrs & a)
            s += attron(a);
    return s + colourchange(COLOUR_DEFAULT, COLOUR_DEFAULT, to);
}

}  // namespace

void loadfacecaps() {
    fc = FaceCaps{};
    fc.me = optcap("me");
    fc.md = optcap("md");
    fc.us = optcap("us");
    fc.so = optcap("so");
    fc.mr = optcap("mr");
    fc.ue = optcap("ue");
    fc.se = optcap("se");
    fc.af = optcap("AF");
    fc.ab = optcap("AB");
    fc.op = optcap("op");
    fc.colours = tgetnum("Co");
    fc.meclears = sgrreset(fc.me);
    for (int a : ATTRS)
        if (!attron(a).empty())
            fc.attrs |= a;
    if (fc.me.empty()) {  // attributes that cannot be ended are not begun
        fc.attrs &= (fc.se.empty() ? 0 : ATTR_STANDOUT) | (fc.ue.empty() ? 0 : ATTR_UNDERLINE);
    }
    bool colour = !fc.af.empty() && !fc.ab.empty() && fc.colours >= 8 && (!fc.op.empty() || fc.meclears);
    if (!colour)
        fc.depth = DEPTH_MONO;
    else if (fc.colours >= DIRECT_COLOURS)
        fc.depth = DEPTH_DIRECT;
    else if (colourterm())
        fc.depth = DEPTH_DIRECT, fc.sgrdirect = true;
    else
        fc.depth = fc.colours >= 256 ? DEPTH_256 : fc.colours >= 16 ? DEPTH_16 : DEPTH_8;
    tablegen = ~0u;
    known = false;
}

Depth facedepth() { return fc.depth; }

// Standout and reverse video that are the same on the terminal are one
// attribute: standout.
static Look onterminal(Look l) {
    if (!fc.so.empty() && fc.so == fc.mr && (l.attrs & ATTR_REVERSE))
        l.attrs = (l.attrs & ~ATTR_REVERSE) | ATTR_STANDOUT;
    l.attrs &= fc.attrs;
    return l;
}

const Look& termlook(int face) {
    if (tablegen != facegeneration || tabledepth != fc.depth) {
        for (int f = 0; f < NUM_FACES; ++f)
            table[f] = onterminal(facelook(f, fc.depth));
        tablegen = facegeneration;
        tabledepth = fc.depth;
    }
    return table[face];
}

std::string lookchange(const Look& from, const Look& to) {
    if (from == to)
        return "";
    std::string best = resetchange(from, true, to);
    std::string step;
    if (stepchange(from, to, &step) && padcost(step) < padcost(best))
        best = step;
    return best;
}

bool lookknown() { return known; }
const Look& lookshown() { return shown; }

void setlookshown(const Look& look) {
    shown = look;
    known = true;
    stale = false;
}

void forgetlook() {
    known = false;
    stale = true;
}

bool lookstale() { return stale; }


void tcapface(int face) { sendlook(termlook(face)); }

void sendlook(const Look& to) {
    if (known && shown == to)
        return;
    std::string change = known ? lookchange(shown, to) : resetchange(shown, false, to);
    putpad(change.c_str());
    setlookshown(to);
}
