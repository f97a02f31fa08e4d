// What the text records ask of the layers above them: the message line,
// questions, the abort key, paging, reading a file and the redisplay. The
// main program registers them at start (sethooks), so that the text layer
// calls up without including anything above it.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

struct Buffer;

// One argument of a message: an integer or a text. The formatter reads only
// the arguments actually passed.
struct MsgArg {
    bool is_text;
    long number;
    std::string_view text;
    MsgArg(int v) : is_text(false), number(v) {}
    MsgArg(long v) : is_text(false), number(v) {}
    MsgArg(const char* s) : is_text(true), number(0), text(s) {}
    MsgArg(const std::string& s) : is_text(true), number(0), text(s) {}
    MsgArg(std::string_view s) : is_text(true), number(0), text(s) {}
};

struct TextHooks {
    void (*message)(std::string_view fmt, std::initializer_list<MsgArg> args);  // writes the message line
    void (*erase)();                                                  // clears the message line
    void (*beep)();                                                   // rings the terminal's bell
    int (*yesno)(std::string_view question);                          // a yes/no question: a status
    int (*buffername)(std::string_view prompt, std::string& answer, int size);  // a buffer name asked for: a status
    bool (*interrupted)(long steps);  // the abort key typed or an ending signal come, in a long loop
    int (*aborted)();                 // says the command was aborted; STATUS_ABORT
    int (*page)(bool down, int f, int n);  // pages the current window as the paging commands do
    int (*readin)(const std::string& fname);  // reads a file into the current buffer: a status
    void (*repaint)();     // the next update repaints the whole screen
    void (*modelines)();   // the next update redraws every mode line
    int (*screenrows)();   // the rows the windows share, mode lines included
    void (*leave)(const Buffer* bp);  // the buffer is about to be deleted: where dot is in its file is kept
};

// Registers the hooks; every one must be given.
void sethooks(const TextHooks& hooks);
extern TextHooks texthooks;

template <typename... A>
void textmessage(std::string_view fmt, const A&... args) {
    texthooks.message(fmt, {MsgArg(args)...});
}

int rdonly();  // refuses a change in VIEW mode: "[Key illegal in VIEW mode]"
