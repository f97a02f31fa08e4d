// The terminal's clipboard: each new kill text is sent to it as
// escape ] 52 ; c ; and the text in base64, ended by a bell, while
// $clipboard is TRUE. Text comes back from it as a paste.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

constexpr size_t CLIPBOARD_MAX = 100000;  // bytes of the longest kill text sent

// $clipboard: TRUE at start where the terminal takes the clipboard (its
// entry has Ms, or it is xterm or of its kin, tmux or screen), until set.
bool clipboardwanted();
void setclipboard(bool on);

// The driver's side: learns whether the terminal takes the clipboard.
void loadclipboard(const char* name);

// Sends the kill text when it changed since the last look: a kill or a
// copy made a new one. An empty text or one longer than CLIPBOARD_MAX is
// not sent.
void clipboardsync();

std::string base64(std::string_view bytes);
