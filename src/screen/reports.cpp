/*
 * Chooses, from the terminal's name and description, the strings that turn each report on and off,
 * then sends them as the wanted set changes. loadreports must run first: it fills the shared table
 * that tcapreports walks and joins the off strings that reportsoff returns.
 */
#include "screen/reports.h"

#include "screen/tcap.h"

bool mouseon = true;

namespace {

// The standard sequences, which the key reader knows.
constexpr const char* PASTE_ON = "\x1b[?2004h";
constexpr const char* PASTE_OFF = "\x1b[?2004l";
constexpr const char* PASTE_START = "\x1b[200~";
constexpr const char* PASTE_END = "\x1b[201~";
// Presses and releases, drags, in the SGR form; off in the reverse order.
constexpr const char* MOUSE_ON = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* MOUSE_OFF = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr const char* FOCUS_ON = "\x1b[?1004h";
constexpr const char* FOCUS_OFF = "\x1b[?1004l";

struct Report {
    int flag;         // REPORT_*
    std::string on;   // what turns it on; empty where the terminal lacks it
    std::string off;  // what turns it off
};
Report table[] = {{REPORT_PASTE, "", ""}, {REPORT_MOUSE, "", ""}, {REPORT_FOCUS, "", ""}};
// Bound by position, so reordering the table would give a flag another report's strings.
Report& paste = table[0];
Report& mouse = table[1];
Report& focus = table[2];
int shown = 0;          // the reports turned on
std::string alloff;     // every report's off string

// A name shorter than the prefix simply compares unequal, since substr stops at its end.
bool startswith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool knownfamily(std::string_view name) {
    for (std::string_view family : {"xterm", "tmux", "screen"})
        if (startswith(name, family))
            return true;
    return false;
}

int wantedreports() { return REPORT_PASTE | REPORT_FOCUS | (mouseon ? REPORT_MOUSE : 0); }

void applyreports() {
    term.reports(wantedreports());
    term.flush();
}

void loadreports(const char* name) {
    bool known = knownfamily(name);
    std::string be = optcap("BE"), bd = optcap("BD"), ps = optcap("PS"), pe = optcap("PE");
    bool markers = (ps.empty() || ps == PASTE_START) && (pe.empty() || pe == PASTE_END);
    bool own = !be.empty() && !bd.empty();
    // An entry with both BE and BD but other markers gets no paste reports, even in a known
    // family; with only one of the two, the family decides.
    paste.on = own ? (markers ? be : "") : (known ? PASTE_ON : "");
    paste.off = own ? (markers ? bd : "") : (known ? PASTE_OFF : "");
    // An rxvt gets the mouse here, but no default paste strings, as knownfamily leaves it out.
    bool pointer = known || startswith(name, "rxvt") || (!optcap("Km").empty() && !startswith(name, "linux"));
    mouse.on = pointer ? MOUSE_ON : "";
    mouse.off = pointer ? MOUSE_OFF : "";
    std::string fe = optcap("fe"), fd = optcap("fd");
    bool ownfocus = !fe.empty() && !fd.empty();
    bool focuses = startswith(name, "xterm") || startswith(name, "tmux");
    focus.on = ownfocus ? fe : focuses ? FOCUS_ON : "";
    focus.off = ownfocus ? fd : focuses ? FOCUS_OFF : "";
    alloff.clear();
    for (const Report& r : table)
        alloff += r.off;
    shown = 0;
}

void tcapreports(int set) {
    for (const Report& r : table) {
        bool on = (set & r.flag) != 0;
        // With shown 5 and set 7 only the mouse differs, so only its string goes out.
        if (on != ((shown & r.flag) != 0))
            putpad((on ? r.on : r.off).c_str());
    }
    shown = set;
}

const std::string& reportsoff() { return alloff; }
