// File commands and the moves of text between files and buffers.
#pragma once

#include <string>
#include <string_view>

constexpr int FILE_NAME_MAX = 4095;  // longest file name a prompt takes
constexpr int SAVE_TRIES = 1000;     // emergency file names tried per base name

std::string makename(std::string_view fname);
// A file named on the command line: in restricted mode a save writes only
// such files.
void argfile(const std::string& fname);
int getfile(const std::string& fname);
int readin(std::string fname);
// Reads a file into the current buffer for the user (from the command
// line, find-file, read-file, view-file): readin, then what the editor
// kept of the file, its recovery data or the last position of dot, and
// the news of a newer emergency save beside it.
int visitfile(const std::string& fname);
// Standard input, when it is no terminal, read whole before the terminal
// is taken over (a program writing into the pipe may take its time, and
// the interrupt key still ends the editor then) and held in memory; keys
// then come from the terminal (/dev/tty).
void holdstdin();
// The held text becomes a buffer's, read as a file is (a changed buffer's
// text is asked about first); it is marked changed, being in no file.
struct Buffer;
int readheld(Buffer* bp);
int ifile(const std::string& fname);
int writeout(const std::string& fname);

int fileread(int f, int n);
int insfile(int f, int n);
int filefind(int f, int n);
int viewfile(int f, int n);
int filesave(int f, int n);
int filewrite(int f, int n);
int filename(int f, int n);
