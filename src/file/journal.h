// The format of recovery data. A recovery file holds a header (who wrote
// it, for which file), a copy of a buffer's text (the base) and then a
// journal of batches, each the changes of one write: a change is the place
// where it began (a line counted from either end of the text, as the
// change notices count it, and an offset), how many bytes it removed and
// the bytes it inserted, a line break being '\n'. Every part carries a
// digest, so that a file cut short or damaged gives back what is whole in
// it: the base, and the batches before the first that is not whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/bytes.h"
#include "text/notice.h"

// Who wrote recovery data, and for which file.
struct RecoveryOwner {
    std::string path;      // the canonical path of the edited file
    long pid = 0;          // the editor's process
    long long started = 0; // when that process started (clock ticks since boot)
    std::string boot;      // the machine's boot identifier, when known
    std::string host;      // the machine's name
};

// Where dot was: its line counted as the notices count lines, its offset.
struct RecoveryDot {
    LineNumber line;
    long offset = 0;
};

constexpr size_t JOURNAL_HEADER_MAX = 64 * 1024;  // a header is never longer: enough to read for its owner
constexpr size_t JOURNAL_BASE_LENGTH_AT = 9;  // where the header holds the base's length (8 bytes)
constexpr size_t JOURNAL_BASE_DIGEST_AT = 17; // and its digest (8 bytes)

// The header of a file whose base is still to come: the base's length and
// digest are put in at their offsets (journalbasefields) once it is whole.
std::string journalheader(const RecoveryOwner& owner, const RecoveryDot& dot);
// The 16 bytes of the base's length and digest, for their place in the header.
std::string journalbasefields(uint64_t length, uint64_t digest);

// A batch of changes being collected, and the bytes it becomes.
class JournalBatch {
public:
    // False when memory runs out: the change is then not kept.
    bool add(const LineNumber& at, long offset, long removed, std::string_view inserted);
    // The batch's bytes, dot as it stands when they are written.
    std::string bytes(const RecoveryDot& dot) const;
    bool empty() const { return count_ == 0; }
    size_t size() const { return records_.size(); }
    void clear() {
        records_.clear();
        count_ = 0;
    }

private:
    Bytes records_;  // the changes, encoded
    long count_ = 0;
};

// What a recovery file gives back.
struct Recovered {
    bool valid = false;       // the header and the base are whole: there is text
    bool damaged = false;     // something after them was not whole, or not the editor's
    RecoveryOwner owner;
    std::vector<std::string> lines;  // the text's lines, without their line breaks
    RecoveryDot dot;                 // where dot was at the last whole write
    long batches = 0;                // the batches applied
};

// Reads recovery data (any bytes at all): the base with every whole batch
// applied in turn. A batch whose changes do not fit the text ends it too.
Recovered readjournal(std::string_view data);
// Only the header's owner, without the text; false when it is not whole.
bool readjournalowner(std::string_view data, RecoveryOwner& owner);
