// Where dot was in a file when its buffer was last left (the editor
// ending, or the buffer deleted), kept between sessions in the state
// directory's "positions" for the most recent 1,000 files, so that reading
// the file again puts dot back there.
#pragma once

struct Buffer;

constexpr int POSITIONS_KEPT = 1000;  // files whose position is kept

// Puts dot in the current buffer, just read from its file, where it was
// when that file's buffer was last left; a line past the end puts it at the
// end.
void positionrestore();
// Remembers where dot is in the buffer's file.
void positionkeep(const Buffer* bp);
// The same for every buffer read from a file, at once.
void positionkeepall();
