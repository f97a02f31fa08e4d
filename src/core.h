// The editor's shared vocabulary: command statuses, key codes, command
// flags and the type of a command function. Every subsystem speaks it.
#pragma once

// Key codes: a character plus these flags.
constexpr int KEY_CTRL = 0x0100;  // a control character (low byte holds char + 0x40)
constexpr int KEY_META = 0x0200;  // typed after the meta prefix
constexpr int KEY_CTLX = 0x0400;  // typed after the control-X prefix
constexpr int KEY_FN = 0x0800;    // function key: meta prefix, '[', key
constexpr int KEY_WRAP_HOOK = KEY_FN | KEY_META | 'W';  // never typed: the word-wrap hook

// A sequence that the key reader does not know, or in a UTF-8 locale bytes
// that are no character: no final byte is a '?', so no known key has this
// code, and nothing is bound to it by default.
constexpr int KEY_UNKNOWN = KEY_FN | '?';
// Events that come with more than a key code (the key reader's KeyEvent
// carries it): bit 30, no character's, flag's or modifier's, and a number.
constexpr int KEY_EVENT = 0x40000000;
constexpr int KEY_PASTE = KEY_EVENT | 0;  // a bracketed paste, with its text
constexpr int KEY_POINTER = KEY_EVENT | 1;  // a mouse report, with its button and cell
constexpr bool isevent(int key) { return (key & KEY_EVENT) != 0; }

// The modifiers a terminal reports with a special key (escape [ 1 ; 5 C
// for control-right): bits 26 to 28, clear of the characters, the flags
// and the events. The meta modifier some terminals report counts as alt.
constexpr int KEY_SHIFT = 0x04000000;
constexpr int KEY_ALT = 0x08000000;
constexpr int KEY_CONTROL = 0x10000000;
constexpr int KEY_MODIFIERS = KEY_SHIFT | KEY_ALT | KEY_CONTROL;

// In a UTF-8 locale the key reader reads the bytes of a character from
// U+0080 up as one key. Above U+00FF its code is (c & 0xFF) | (c >> 8) << 12:
// its low 8 bits where every character has them, the rest in bits 12 to
// 24, clear of the four flags (which may still be added), the modifiers
// and the events.
// U+0080 to U+00FF are c | KEY_LATIN1 (bit 25), so that no such character
// is taken for the byte of the same value, which is a key of its own in
// other locales. ASCII characters and bytes keep their own value.
constexpr int KEY_LATIN1 = 0x02000000;
constexpr int KEY_CHAR_HIGH = 0x01FFF000;  // a character's bits above its low 8
constexpr int KEY_CHAR = KEY_LATIN1 | KEY_CHAR_HIGH;

constexpr int charkey(int c) { return c < 0x80 ? c : c <= 0xFF ? c | KEY_LATIN1 : (c & 0xFF) | (c >> 8) << 12; }
// Whether a key is a character from U+0080 up, with no flag added.
constexpr bool ischarkey(int key) { return (key & KEY_CHAR) != 0 && (key & ~(KEY_CHAR | 0xFF)) == 0; }
// The character of a character key; a byte's key gives the byte.
constexpr int keychar(int key) { return (key & 0xFF) | (key & KEY_CHAR_HIGH) >> 4; }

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
constexpr int CMD_SEARCH = 0x4;       // a search: the matches it shows stay until the next command
constexpr int CMD_MOUSE = 0x8;        // a mouse button went down and is held: a drag goes on from it

// Every command takes a flag (nonzero when an argument was given) and a count.
using CommandFn = int (*)(int f, int n);

// Counts lie within -COUNT_MAX..COUNT_MAX, so that any command may negate
// the count it gets; every place that makes a count passes it through
// safecount, which holds it there.
constexpr int COUNT_MAX = 0x7FFFFFFF;
constexpr int safecount(long long n) {
    return n > COUNT_MAX ? COUNT_MAX : n < -COUNT_MAX ? -COUNT_MAX : static_cast<int>(n);
}

// The count of the reverse command: -n, with the most negative int taken
// as the most positive one, so that negating never overflows.
constexpr int negcount(int n) { return n < -COUNT_MAX ? COUNT_MAX : -n; }
