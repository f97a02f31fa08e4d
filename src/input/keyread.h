// The key reader: the one place where the terminal's bytes become keys. A
// plain byte is its own key (all 8 bits); in a UTF-8 locale the bytes of a
// character are one key (core.h); an escape sequence that a special key
// sends is read whole into one key (input/keyseq); a bracketed paste and a
// mouse report are one event each, which carries their text or report.
#pragma once

#include <bitset>
#include <functional>
#include <string>
#include <string_view>

#include "input/keyseq.h"

// A key as the key reader gives it, with what came with it.
struct KeyEvent {
    int code = 0;       // the key code: a character, flags and modifiers, or an event (KEY_PASTE, KEY_POINTER)
    MouseReport mouse;  // KEY_POINTER: what the pointer did, and where
    std::string text;   // KEY_PASTE: the text pasted, each line break a newline
    bool unended = false;  // KEY_PASTE: its bytes stopped before its end mark; the text is what came
};

// The event of a key that carries nothing but its code.
inline KeyEvent keyevent(int code) {
    KeyEvent ev;
    ev.code = code;
    return ev;
}

// Milliseconds an escape byte waits for the rest of a sequence before it
// counts as the escape key alone.
constexpr int ESCAPE_WAIT_MS = 50;

// The next key. Focus reports are taken here, never handed out: no
// command runs for them and no keyboard macro records them.
KeyEvent readkey();
// What a focus report does: gained, the terminal got the focus back.
void setfocushook(void (*hook)(bool gained));
// While on, bytes that are no character are read as keys of a byte each
// (their byte values), as a quote wants them.
void quotebytes(bool on);
// Bytes were read that are not yet keys.
bool keyswaiting();
// Appends to `run` the keys that wait (and only those: it never waits)
// while each is one of the plain bytes in `chars` or, in a UTF-8 locale, a
// character whose key `joins` accepts (its bytes); the first that is
// neither stays to be read.
void takerun(std::string& run, const std::bitset<256>& chars, const std::function<bool(int key)>& joins);
// The text a key of a character stands for: a byte's key its byte, a
// character key its UTF-8 bytes.
std::string keytext(int key);
// The key the character at text[off] is typed as (a stray byte's key is
// the byte), and its length in *len.
int textkey(std::string_view text, size_t off, int* len);
// Milliseconds without a byte after which a paste whose end mark has not
// come ends: a terminal that stopped halfway, or a stray start sequence,
// would otherwise take every later key into the paste.
constexpr long PASTE_WAIT_MS = 1000;
// Reads whatever input waits; when it holds the byte c, drops it and every
// byte before it and returns true. For the abort key typed while a command
// runs.
bool takeabort(int c);
