// The escape sequences that terminals send for their special keys and
// their mouse reports. A sequence starts after the escape byte with '['
// (CSI) or 'O' (SS3) and runs to its final byte; it is read whole and
// becomes one key code.
#pragma once

#include <functional>
#include <string_view>

// What a mouse report says the pointer did.
constexpr int MOUSE_PRESS = 0;       // a button went down
constexpr int MOUSE_DRAG = 1;        // the pointer moved with a button held
constexpr int MOUSE_RELEASE = 2;     // a button came up
constexpr int MOUSE_WHEEL_UP = 3;    // a notch of the wheel away from the user
constexpr int MOUSE_WHEEL_DOWN = 4;  // a notch towards the user
constexpr int MOUSE_OTHER = 5;       // anything else (other buttons, old-style reports): ignored

struct MouseReport {
    int action = MOUSE_OTHER;  // MOUSE_*
    int button = 0;            // the button pressed, held or let go: 1 to 3, 0 for none
    int row = 0;               // the screen cell, counted from 0
    int col = 0;
};

// Whether byte c may stand inside a sequence: a parameter (0x30-0x3F),
// intermediate (0x20-0x2F) or final (0x40-0x7E) byte. Any other byte ends
// a sequence unfinished.
bool seqbyte(int c);

// Whether `seq` ('[' or 'O' and the bytes read after it) is whole.
bool seqdone(std::string_view seq);

// The key of a whole sequence: KEY_FN and the final byte (a letter in upper
// case), for escape [ n ~ KEY_FN and the digit for n from 1 to 9, the
// function-key codes for F1 to F20, with the modifiers the sequence
// reports added (escape [ 1 ; m X and escape [ n ; m ~, rxvt's escape [ a
// to d, escape O a to d and escape [ n $, ^ or @); KEY_PASTE for the start
// of a bracketed paste; KEY_POINTER for a mouse report in the SGR form,
// written to *mouse; KEY_UNKNOWN for anything else.
int seqkey(std::string_view seq, MouseReport* mouse);

// Reads the rest of a sequence whose introducer ('[' or 'O') was read,
// taking bytes (or keys) from `next`, and returns its key. One that cannot
// stand in a sequence ends it unknown and is handed back to `unread`. An
// old-style mouse report (escape [ M and three bytes of any value) is
// read whole and is a KEY_POINTER that reports nothing.
int readseq(int intro, const std::function<int()>& next, const std::function<void(int)>& unread, MouseReport* mouse);

// The focus reports of a terminal that reports focus, escape [ I when the
// terminal gets the focus and escape [ O when it loses it. Bit 29 is no
// character's, flag's, modifier's or event's.
constexpr int KEY_FOCUS_IN = 0x20000000 | 'I';
constexpr int KEY_FOCUS_OUT = 0x20000000 | 'O';

// The bytes a terminal sends when a bracketed paste ends.
constexpr std::string_view PASTE_END = "\x1b[201~";
