// The command that changes how a face looks: for start-up files, so that
// the colours of the gutter, the matches, the mode line and the syntax
// classes suit the user's terminal.
#pragma once

// set-face: prompts for a face's name and its look (screen/face.h gives
// the words of a look); the whole screen is drawn again.
int setface(int f, int n);
