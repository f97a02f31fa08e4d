// The editor's shared vocabulary: command statuses, key codes, command
// flags and the type of a command function. Every subsystem speaks it.
#pragma once

// Key codes: a character plus these flags.
constexpr int KEY_CTRL = 0x0100;  // a control character (low byte holds char + 0x40)
constexpr int KEY_META = 0x0200;  // typed after the meta prefix
constexpr int KEY_CTLX = 0x0400;  // typed after the control-X prefix
constexpr int KEY_FN = 0x0800;    // function key: meta prefix, '[', key
constexpr int KEY_WRAP_HOOK = KEY_FN | KEY_META | 'W';  // never typed: the word-wrap hook

// A control character and the character shown after '^' for it, each from
// the other: ctrlchar('G') is the bell the terminal sends for control-G,
// ctrlchar('?') is DEL, and ctrlchar(0x07) is 'G'.
constexpr int ctrlchar(int c) { return c ^ 0x40; }

// The case of a character: only the letters a-z and A-Z change.
constexpr int upperc(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr int lowerc(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// What a command returns.
constexpr int STATUS_FALSE = 0;
constexpr int STATUS_TRUE = 1;
constexpr int STATUS_ABORT = 2;
constexpr int STATUS_RETURN = 4;  // command lines only: the return directive
constexpr int STATUS_GOTO = 5;    // command lines only: the go directive

// Bits of thisflag and lastflag.
constexpr int CMD_LINE_MOTION = 0x1;  // a vertical line motion: keep the goal column
constexpr int CMD_KILL = 0x2;         // killed text: the next kill appends

// Every command takes a flag (nonzero when an argument was given) and a count.
using CommandFn = int (*)(int f, int n);
