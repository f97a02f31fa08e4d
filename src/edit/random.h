// Insertion and deletion commands, C-mode helps, modes, the position
// report and fences.
#pragma once

extern int fillcol;  // fill column of word wrap
extern int tabsize;  // soft tab size; 0 for hard tabs
