// The positions kept in lines: every window's top line, dot and mark, and
// each buffer's saved dot and mark. One observer of the change notices
// moves them all, so that no command repairs a position by hand.
#pragma once

#include "text/notice.h"

// Moves the positions of the changed buffer that the change touched. An
// insertion leaves a position at its place before it (the inserting
// primitive then puts dot after it); one with a line break, after it.
void positionsfollow(const TextChange& change);
