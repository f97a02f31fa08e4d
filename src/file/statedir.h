// The directory where the editor keeps what it remembers for the user
// between runs (recovery data, positions): $XDG_STATE_HOME/vedra, or
// $HOME/.local/state/vedra when that is unset or not absolute. It holds the
// user's text, so it is the user's alone: made 0700 on first need, each
// file in it 0600.
#pragma once

#include <cstdint>
#include <string>

// The directory's name; empty when neither variable gives one.
std::string statedir();
// Makes the directory, and those above it, when missing, and makes sure it
// is a directory of the user's own that no one else may enter; false, with
// errno set, when it cannot be had.
bool makestatedir();
// A new private file in the state directory, open for writing, its name in
// `path`; -1 with errno set when none can be made.
int statetemp(std::string& path);
// Puts the file written to `fd` (a statetemp) in the place of `target`
// atomically: its bytes reach the disk, it is renamed over the target and
// the directory's entry reaches the disk. Closes fd; on failure (errno set)
// the temporary file goes.
bool statecommit(int fd, const std::string& tmp, const std::string& target);
// The directory's entries reach the disk, after a file in it was made,
// renamed or removed.
bool statesync();
// Reads a file of the state directory, its first `max` bytes at most;
// false when it cannot.
bool statereadfile(const std::string& path, std::string& bytes, size_t max = SIZE_MAX);
// Writes a whole file of the state directory atomically.
bool statewritefile(const std::string& path, const std::string& bytes);
