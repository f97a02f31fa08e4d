// Faces on the terminal: the attribute and colour capabilities of the
// description, the colour depth they give, and the bytes that change what
// the terminal shows from one look to another, the shortest the
// description allows.
#pragma once

#include <string>

#include "screen/face.h"

// Reads the capabilities (after the description was looked up); the
// terminal's look is then unknown. COLORTERM "truecolor" or "24bit" gives
// direct colour to a description that has colour.
void loadfacecaps();
// The colour depth of the terminal.
Depth facedepth();
// The look of a face on this terminal, from a table kept until a look or
// the depth changes.
const Look& termlook(int face);

// The bytes that take the terminal from one look to another (none when
// they are the same), delays included.
std::string lookchange(const Look& from, const Look& to);

// The look the terminal shows: what the next change starts from. Unknown
// after open, when the next change takes the longest way.
bool lookknown();
const Look& lookshown();
void setlookshown(const Look& look);
// The terminal may show any look now (a shell command or a stop had it):
// the next change starts from a reset, the mode line's too.
void forgetlook();
bool lookstale();

// Sends what makes the terminal show a look, or a face's look (nothing
// when it does).
void sendlook(const Look& to);
void tcapface(int face);
