// The escape sequences that terminals send for their special keys. A
// sequence starts after the escape byte with '[' (CSI) or 'O' (SS3) and
// runs to its final byte; it is read whole and becomes one key code.
#pragma once

#include <string_view>

// Whether byte c may stand inside a sequence: a parameter (0x30-0x3F),
// intermediate (0x20-0x2F) or final (0x40-0x7E) byte. Any other byte ends
// a sequence unfinished.
bool seqbyte(int c);

// Whether `seq` ('[' or 'O' and the bytes read after it) is whole.
bool seqdone(std::string_view seq);

// The key of a whole sequence: KEY_FN and the final byte (a letter in upper
// case) for a letter or other final byte, whatever its parameters (the
// modifiers of control-right and the like); for escape [ n ~ KEY_FN and the
// digit for n from 1 to 9, the function-key codes for F1 to F20, KEY_PASTE
// for the start of a bracketed paste, KEY_UNKNOWN for anything else.
int seqkey(std::string_view seq);

// Reads the rest of a sequence whose introducer ('[' or 'O') was read,
// taking bytes (or keys) from `next`, and returns its key. One that cannot
// stand in a sequence ends it unknown and is handed back to `unread`.
int readseq(int intro, int (*next)(), void (*unread)(int));

// The focus reports of a terminal that reports focus, escape [ I when the
// terminal gets the focus and escape [ O when it loses it. Bit 29 is no
// character's or flag's, nor KEY_PASTE's.
constexpr int KEY_FOCUS_IN = 0x20000000 | 'I';
constexpr int KEY_FOCUS_OUT = 0x20000000 | 'O';

// The bytes a terminal sends when a bracketed paste ends.
constexpr std::string_view PASTE_END = "\x1b[201~";
