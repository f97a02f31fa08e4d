// Rows of a window that moved up or down as a block are moved on the
// terminal with one scroll, so that an update sends only the rows that are
// new.
#pragma once

// For each window whose text rows changed: when a block of the rows the
// terminal shows reappears shifted in the virtual image and scrolling it
// costs fewer bytes than sending it again, scrolls it (the driver's scroll
// operation) and shifts the physical image to match. Mode lines and the
// message line never move. Does nothing when the driver cannot scroll.
void shiftrows();
