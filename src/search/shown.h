// The matches of the search shown on the screen: while an incremental
// search runs, and after search-forward, search-reverse, hunt-forward,
// hunt-backward and each step of query-replace-string, every visible match
// of the pattern is drawn in the match face and the match at dot in the
// match-at-dot face, until a command that is no search runs. A pass of the
// layout finds them on each row drawn, so the work is bounded by the rows
// on the screen.
#pragma once

extern bool hilite;  // $hilite: matches are shown (TRUE at start)

// Registers the pass with the layout; at start.
void matchesinit();
// Shows the matches of the pattern, from now until hidematches: the
// compiled magic pattern where the current buffer is in MAGIC mode and the
// pattern has meta-characters (unless `plain`), else the plain text. The
// match at dot is the one that ends there (`atend`) or begins there. The
// running command counts as a search (CMD_SEARCH).
void showmatches(bool atend, bool plain = false);
// Stops showing them; every window is drawn again without them.
void hidematches();
