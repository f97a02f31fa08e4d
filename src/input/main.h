// The command loop, key reading with prefixes, and keyboard macros.
#pragma once

#include "core.h"
#include "input/keyread.h"

extern int thisflag, lastflag;  // flags of the running and of the previous command
extern int restflag;            // restricted mode
extern int metac, ctlxc, reptc, abortc;  // prefix and abort key codes
extern int quotec;                       // quote character of string prompts

// Keyboard macro: the recorded keys and the recorder's state. Each key is
// kept whole, with the text of a paste or the report of a mouse event.
constexpr int KBD_STOP = 0;
constexpr int KBD_PLAY = 1;
constexpr int KBD_RECORD = 2;
constexpr int KBD_MAX = 255;  // keys a macro holds at most
extern KeyEvent kbdm[KBD_MAX + 1];  // the recorded keys
extern int kbdptr;              // where the next key is recorded or played from
extern int kbdend;              // one past the last recorded key
extern int kbdmode;             // KBD_STOP, KBD_PLAY or KBD_RECORD
extern int kbdrep;              // passes still to play, the current one included

int ctlxlp(int f, int n);
int ctlxrp(int f, int n);
int ctlxe(int f, int n);

int execute(int c, int f, int n);
// Reading keys, as key codes or as whole events (the ...event forms):
// tgetc reads one key as the key reader or the keyboard macro gives it;
// get1key turns a control byte into a KEY_CTRL code; getcmd reads a
// command key, prefixes included.
KeyEvent getcmdevent();
int getcmd();
KeyEvent get1event(bool quoted = false);  // quoted: as tgetquoted reads
int get1key();
KeyEvent tgetevent();
int tgetc();
// tgetevent for the key after a quote: bytes typed that are no character
// (in a UTF-8 locale) come one at a time, as the bytes they are.
KeyEvent tgetquoted();
// Pushes one key back for the next read; while one waits, a second push
// is ignored.
void pushkey(KeyEvent ev);
bool keypushed();  // a pushed-back key waits
int ectoc(int c);
int ctoec(int c);
void edinit(const char* bname);
void editstep();
void startargs(int argc, char** argv);
int vedramain(int argc, char** argv);

// The terminal is gone or the editor was told to end: the changed text
// goes to emergency files, the terminal is handed back, the report follows
// on standard error and the editor exits with status 1.
void lostterminal();

int quit(int f, int n);
int quickexit(int f, int n);
int ctrlg(int f, int n);
int meta(int f, int n);
int cex(int f, int n);
int unarg(int f, int n);
