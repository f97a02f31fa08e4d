// The reports a terminal can be asked to make of what happens at it:
// bracketed paste marks where a paste begins and ends, mouse reports say
// what the pointer does, focus reports when the terminal gets and loses
// the focus. They are turned on and off here alone, through
// the driver's `reports` operation: on while the editor has the screen,
// off at exit, on a stop, before a shell command and on every fatal path.
#pragma once

#include <string>
#include <string_view>

constexpr int REPORT_PASTE = 0x1;  // bracketed paste
constexpr int REPORT_MOUSE = 0x2;  // mouse reports in the SGR form, presses, releases and drags
constexpr int REPORT_FOCUS = 0x4;  // focus reports, escape [ I and escape [ O

extern bool mouseon;  // $mouse: the mouse is to be reported

// The reports the editor wants while it has the screen.
int wantedreports();
// Asks for the reports wanted now, at once ($mouse changed).
void applyreports();

// Terminals of the kinds that take bracketed paste, the mouse and the
// clipboard without saying so in their entry: xterm and its kin, tmux,
// screen.
bool knownfamily(std::string_view name);

// The driver's side, for the terminal description. Learns which reports
// the terminal makes: bracketed paste where its entry has BE and BD (with
// PS and PE, if given, the markers the key reader knows) or it is of a
// kind known to take it (xterm and its kin, tmux, screen); the mouse where
// it is of such a kind or its entry has Km, the Linux console aside;
// focus where its entry has fe and fd or it is an xterm or a tmux.
void loadreports(const char* name);
// Turns on the reports in `set` that the terminal makes and off the
// others, sending only what changes.
void tcapreports(int set);
// The bytes that turn every report the terminal makes off, for a crash.
const std::string& reportsoff();
