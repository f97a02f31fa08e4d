// Key binding commands, help, and the search for the start-up and help files.
#pragma once

#include <string>

std::string cmdstr(int c);
int getckey(bool mflag);
int unbindchar(int c);
int deskey(int f, int n);
int bindtokey(int f, int n);
int unbindkey(int f, int n);
int desbind(int f, int n);
int help(int f, int n);
std::string flook(const std::string& fname, bool hflag);
// Adds a directory where the help file is looked for when the common search
// (flook) finds none; directories are tried in the order added.
void addhelpdir(const std::string& dir);
// The full name of the help file "vedra.hlp", or empty when none is found.
std::string helpfile();
int startup(const std::string& sfname);
