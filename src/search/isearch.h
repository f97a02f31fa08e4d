// Incremental search.
#pragma once

#include <string>
#include <string_view>

extern int cmd_buff[];     // keys read by the current search, ended by 0
extern int cmd_offset;     // keys stored in cmd_buff
extern int cmd_reexecute;  // next key to replay, or -1

int fisearch(int f, int n);
int risearch(int f, int n);
int isearch(int f, int n);
bool checknext(std::string_view ch, const std::string& patrn, int dir);  // ch: the bytes of the character added
bool scanmore(const std::string& patrn, int dir);
bool match_pat(const std::string& patrn);
int promptpattern(const char* prompt);
int echochar(std::string_view ch, int col);
// The next key of the search: replayed, else typed (with `quoted`, read as
// the key after a quote).
int get_char(bool quoted = false);
