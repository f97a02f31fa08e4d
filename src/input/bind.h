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
int startup(const std::string& sfname);
