// Key codes, command statuses and the command loop.
#pragma once

#include <csignal>

constexpr int KEY_CTRL = 0x0100;  // a control character (low byte holds char + 0x40)
constexpr int KEY_META = 0x0200;  // typed after the meta prefix
constexpr int KEY_CTLX = 0x0400;  // typed after the control-X prefix
constexpr int KEY_FN = 0x0800;    // function key: meta prefix, '[', key
constexpr int KEY_WRAP_HOOK = KEY_FN | KEY_META | 'W';  // never typed: the word-wrap hook

constexpr int STATUS_FALSE = 0;
constexpr int STATUS_TRUE = 1;
constexpr int STATUS_ABORT = 2;
constexpr int STATUS_RETURN = 4;
constexpr int STATUS_GOTO = 5;

constexpr int CMD_LINE_MOTION = 0x1;  // a vertical line motion: keep the goal column
constexpr int CMD_KILL = 0x2;         // killed text: the next kill appends

// Every command takes a flag (nonzero when an argument was given) and a count.
using CommandFn = int (*)(int f, int n);

extern int thisflag, lastflag;  // flags of the running and of the previous command
extern int restflag;            // restricted mode
extern int metac, ctlxc, reptc, abortc;  // prefix and abort key codes
extern int quotec;                       // quote character of string prompts
extern volatile std::sig_atomic_t sigterminate;  // hangup or termination arrived

// Keyboard macro: the recorded characters and the recorder's state.
constexpr int KBD_STOP = 0;
constexpr int KBD_PLAY = 1;
constexpr int KBD_RECORD = 2;
constexpr int KBD_MAX = 255;  // characters a macro holds at most
extern int kbdm[KBD_MAX + 1];   // the recorded characters
extern int kbdptr;              // where the next character is recorded or played from
extern int kbdend;              // one past the last recorded character
extern int kbdmode;             // KBD_STOP, KBD_PLAY or KBD_RECORD
extern int kbdrep;              // passes still to play, the current one included

int ctlxlp(int f, int n);
int ctlxrp(int f, int n);
int ctlxe(int f, int n);

int execute(int c, int f, int n);
int getcmd();
int get1key();
int tgetc();
int ectoc(int c);
int ctoec(int c);
int rdonly();
int resterr();
void edinit(const char* bname);
void editstep();
void startargs(int argc, char** argv);
int vedramain(int argc, char** argv);
void lostterminal();

int quit(int f, int n);
int quickexit(int f, int n);
int ctrlg(int f, int n);
int meta(int f, int n);
int cex(int f, int n);
int unarg(int f, int n);
