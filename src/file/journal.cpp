/*
 * Encodes an editor's recovery journal and rebuilds the text from it. The journal is a header with
 * the owner and the dot, then a base text, then framed batches of changes, each batch closed by a
 * digest. On the writing side, changes are packed into a batch as they come and framed when the
 * batch is asked for. On the reading side, the header and base must check out first; the batches
 * are then replayed in order onto a list of lines, and the first one that is damaged or does not
 * fit ends the replay, with the text as the batches before it left it.
 */
#include "file/journal.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <list>

#include "file/digest.h"

namespace {

constexpr std::string_view MAGIC = "VEDRAREC";
constexpr char VERSION = 1;
constexpr char BATCH = 'J';
constexpr size_t FIXED_HEADER = 8 + 1 + 8 + 8 + 4;  // magic, version, base length and digest, fields' length
// 64 bits at seven to a byte: nine bytes carry 63, so the largest values need a tenth.
constexpr size_t VARINT_MAX = 10;

// Writes a number at `out`, the low group first; returns the byte after it.
char* putvarint(char* out, uint64_t v) {
    // The high bit says another byte follows: 300 goes out as 0xAC 0x02, its low seven bits (0x2C)
    // marked, then 2.
    while (v >= 0x80) {
        *out++ = static_cast<char>((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *out++ = static_cast<char>(v);
    return out;
}

void putvarint(std::string& out, uint64_t v) {
    char bytes[VARINT_MAX];
    out.append(bytes, static_cast<size_t>(putvarint(bytes, v) - bytes));
}

// Low byte first whatever the machine's own order, so 258 in four bytes is 2, 1, 0, 0.
void putfixed(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void putstring(std::string& out, std::string_view s) {
    putvarint(out, s.size());
    out.append(s);
}

uint64_t digestof(std::string_view s) {
    Digest d;
    d.add(s.data(), s.size());
    return d.value();
}

// The low bit tells which end the line is counted from: 5 from the top is 10, 5 from the bottom is
// 11. The number must not be negative.
uint64_t numberword(const LineNumber& n) { return static_cast<uint64_t>(n.number) << 1 | (n.ref == LINE_FROM_BOTTOM ? 1 : 0); }

LineNumber wordnumber(uint64_t w) {
    return {(w & 1) != 0 ? LINE_FROM_BOTTOM : LINE_FROM_TOP, static_cast<long>(w >> 1)};
}

void putdot(std::string& out, const RecoveryDot& dot) {
    putvarint(out, numberword(dot.line));
    putvarint(out, static_cast<uint64_t>(dot.offset));
}

// Reads values from bytes that may be anything; every read past the end
// or too large fails, and the reader stays failed.
class Reader {
public:
    explicit Reader(std::string_view s) : s_(s) {}
    bool ok() const { return ok_; }
    size_t pos() const { return pos_; }
    size_t left() const { return s_.size() - pos_; }
    uint64_t varint() {
        uint64_t v = 0;
        for (size_t i = 0; i < VARINT_MAX; ++i) {
            if (pos_ >= s_.size())
                break;
            auto b = static_cast<unsigned char>(s_[pos_++]);
            v |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
            if (b < 0x80)
                return v;
        }
        // Either the bytes ran out or the tenth still announced another.
        ok_ = false;
        return 0;
    }
    uint64_t fixed(int bytes) {
        if (left() < static_cast<size_t>(bytes)) {
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(s_[pos_++])) << (8 * i);
        return v;
    }
    // The length is compared with what is left before the position moves, so a huge one cannot
    // wrap it. The view points into the reader's data and lives no longer than that.
    std::string_view bytes(uint64_t n) {
        if (!ok_ || n > left()) {
            ok_ = false;
            return {};
        }
        std::string_view v = s_.substr(pos_, n);
        pos_ += n;
        return v;
    }
    std::string_view string() { return bytes(varint()); }
    // `max` must fit a long, since the cast comes after this test alone; a failed reader gives 0.
    long number(uint64_t max) {
        uint64_t v = varint();
        if (v > max)
            ok_ = false;
        return ok_ ? static_cast<long>(v) : 0;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
    bool ok_ = true;
};

constexpr uint64_t NUMBER_MAX = uint64_t{1} << 62;  // larger line counts and offsets are damage

RecoveryDot readdot(Reader& r) {
    RecoveryDot dot;
    dot.line = wordnumber(r.number(NUMBER_MAX));
    dot.offset = r.number(NUMBER_MAX);
    return dot;
}

// The text being recovered: its lines, and after the last one the empty
// place where the text ends (the position after its last line break). A
// line is found by walking from the last place changed, or from an end,
// whichever is nearest, as the editor finds its own.
class ReplayText {
public:
    // The base must be empty or end in a newline: without one, `nl + 1` would wrap to 0 and the
    // loop start over. "a\nb\n" becomes "a", "b" and the empty end place, a count of 2.
    explicit ReplayText(std::string_view base) {
        for (size_t from = 0; from < base.size();) {
            size_t nl = base.find('\n', from);
            lines_.emplace_back(base.substr(from, nl - from));
            from = nl + 1;
        }
        lines_.emplace_back();
        known_ = lines_.begin();
    }
    long count() const { return static_cast<long>(lines_.size()) - 1; }  // the lines, the end not counted

    // One change, the bytes it removed kept in `gone`; false, with the text
    // as it was, when it does not fit the text.
    bool apply(long index, long offset, uint64_t removed, std::string_view inserted, std::string& gone) {
        // An index equal to the count is the end place, where text may be added after the last
        // line.
        if (index < 0 || index > count())
            return false;
        auto it = at(index);
        if (offset < 0 || static_cast<size_t>(offset) > it->size())
            return false;
        if (!remove(it, static_cast<size_t>(offset), removed, gone))
            return false;
        insert(it, static_cast<size_t>(offset), inserted);
        // Adding "b" at the end place of "a\n" is refused here, while "b\n" passes, as it leaves a
        // new empty end place. The undo can reuse `it` because neither `remove` nor `insert`
        // erases the line it starts from.
        if (!lines_.back().empty()) {  // text after the last line break: no buffer holds that
            std::string none;
            remove(it, static_cast<size_t>(offset), inserted.size(), none);
            insert(it, static_cast<size_t>(offset), gone);
            return false;
        }
        return true;
    }
    // Takes back a change that `apply` made.
    void revert(long index, long offset, size_t inserted, const std::string& gone) {
        auto it = at(index);
        std::string none;
        remove(it, static_cast<size_t>(offset), inserted, none);
        insert(it, static_cast<size_t>(offset), gone);
    }
    // Gives the lines away without the end place; the text is not to be used afterwards.
    std::vector<std::string> take() {
        lines_.pop_back();
        return {std::make_move_iterator(lines_.begin()), std::make_move_iterator(lines_.end())};
    }

private:
    using Iter = std::list<std::string>::iterator;

    Iter at(long index) {
        long fromknown = index - knownindex_;
        long fromend = count() - index;
        Iter it;
        if (std::labs(fromknown) <= index && std::labs(fromknown) <= fromend) {
            it = known_;
            std::advance(it, fromknown);
        } else if (index <= fromend) {
            it = std::next(lines_.begin(), index);
        } else {
            it = std::prev(lines_.end(), fromend + 1);
        }
        // Stays right through later changes, which add and erase only lines after the one found
        // here.
        known_ = it;
        knownindex_ = index;
        return it;
    }

    // Removes n bytes from the place, a line break joining the next line
    // on; false, nothing changed, when the text ends first.
    bool remove(Iter it, size_t off, uint64_t n, std::string& gone) {
        // Measures first, so a refusal changes nothing, and stops once enough is found. From
        // offset 1 of "ab", "cd" and the end place it can reach 5 bytes: "b", a break, "cd", a
        // break.
        gone.clear();
        uint64_t reach = it->size() - off;
        for (Iter l = std::next(it); reach < n && l != lines_.end(); ++l)
            reach += 1 + l->size();
        if (reach < n)
            return false;
        while (n > 0) {
            size_t avail = it->size() - off;
            if (n <= avail) {
                gone.append(*it, off, n);
                it->erase(off, n);
                break;
            }
            gone.append(*it, off, std::string::npos);
            gone += '\n';
            it->erase(off);
            // There is a next line, since the measuring above found more bytes than this line
            // holds. Taking 3 bytes at offset 1 of "ab", "cd" joins them to "acd", then erases the
            // "c", leaving "ad".
            Iter next = std::next(it);
            it->append(*next);
            lines_.erase(next);
            n -= avail + 1;
        }
        return true;
    }

    void insert(Iter it, size_t off, std::string_view text) {
        size_t nl = text.find('\n');
        if (nl == std::string_view::npos) {
            it->insert(off, text);
            return;
        }
        // What followed the place moves behind the last inserted piece: "x\ny" put at offset 1 of
        // "ab" gives "ax" and "yb".
        std::string tail = it->substr(off);
        it->erase(off);
        it->append(text.substr(0, nl));
        Iter last = it;
        for (size_t from = nl + 1;;) {
            size_t end = text.find('\n', from);
            last = lines_.emplace(std::next(last), text.substr(from, end - from));
            if (end == std::string_view::npos)
                break;
            from = end + 1;
        }
        last->append(tail);
    }

    std::list<std::string> lines_;
    Iter known_;
    long knownindex_ = 0;
};

// The header's fields; false when the header is not whole.
bool readheader(Reader& r, RecoveryOwner& owner, RecoveryDot& dot, uint64_t& baselength, uint64_t& basedigest) {
    if (r.bytes(MAGIC.size()) != MAGIC || r.bytes(1) != std::string_view(&VERSION, 1))
        return false;
    baselength = r.fixed(8);
    basedigest = r.fixed(8);
    std::string_view fields = r.bytes(r.fixed(4));
    uint64_t digest = r.fixed(8);
    // One test covers all the reads above, as a failed reader stays failed; the fields are parsed
    // only once their digest matches.
    if (!r.ok() || digest != digestof(fields))
        return false;
    Reader f(fields);
    owner.path = f.string();
    owner.pid = f.number(NUMBER_MAX);
    owner.started = f.number(NUMBER_MAX);
    owner.boot = f.string();
    owner.host = f.string();
    dot = readdot(f);
    return f.ok();
}

// Applies one batch whole, or not at all.
bool applybatch(ReplayText& text, std::string_view payload, RecoveryDot& dot) {
    Reader r(payload);
    RecoveryDot at = readdot(r);
    long count = r.number(NUMBER_MAX);
    // What `revert` needs to take a change back: the length of the inserted text is enough, but
    // the removed bytes must be kept whole.
    struct Done {
        long index, offset;
        size_t inserted;
        std::string gone;
    };
    std::vector<Done> done;
    bool fits = r.ok();
    // The count is not used to reserve room, so one too large merely runs into a failed read.
    for (long i = 0; fits && i < count; ++i) {
        LineNumber n = wordnumber(r.varint());
        long offset = r.number(NUMBER_MAX);
        uint64_t removed = r.varint();
        std::string_view inserted = r.string();
        // Counted against the text as the changes before this one left it: with 10 lines, 3 from
        // the bottom is index 7. A number too large gives a negative index, which `apply` refuses.
        long index = n.ref == LINE_FROM_TOP ? n.number : text.count() - n.number;
        Done d{index, offset, inserted.size(), {}};
        fits = r.ok() && text.apply(index, offset, removed, inserted, d.gone);
        if (fits)
            done.push_back(std::move(d));
    }
    // Bytes left over after the last change spoil the batch too, and the caller's dot moves only
    // with a whole one.
    if (fits && r.left() == 0) {
        dot = at;
        return true;
    }
    // Last change first, since each place was given in the text that the earlier changes had made.
    for (auto d = done.rbegin(); d != done.rend(); ++d)
        text.revert(d->index, d->offset, d->inserted, d->gone);
    return false;
}

}  // namespace

// The digest covers the fields alone, so the base's length and digest, zero here, can be filled in
// later without spoiling the header.
std::string journalheader(const RecoveryOwner& owner, const RecoveryDot& dot) {
    std::string fields;
    putstring(fields, owner.path);
    putvarint(fields, static_cast<uint64_t>(owner.pid));
    putvarint(fields, static_cast<uint64_t>(owner.started));
    putstring(fields, owner.boot);
    putstring(fields, owner.host);
    putdot(fields, dot);
    std::string out(MAGIC);
    out += VERSION;
    out += journalbasefields(0, 0);
    putfixed(out, fields.size(), 4);
    out += fields;
    putfixed(out, digestof(fields), 8);
    return out;
}

// The 16 bytes that stand right after the magic and version, at offset 9 of the journal.
std::string journalbasefields(uint64_t length, uint64_t digest) {
    std::string out;
    putfixed(out, length, 8);
    putfixed(out, digest, 8);
    return out;
}

// A typed character's change is encoded straight into its place.
bool JournalBatch::add(const LineNumber& at, long offset, long removed, std::string_view inserted) {
    size_t start = records_.size();
    char* const at0 = records_.extend(4 * VARINT_MAX + inserted.size());
    if (at0 == nullptr)
        return false;
    char* p = putvarint(at0, numberword(at));
    p = putvarint(p, static_cast<uint64_t>(offset));
    p = putvarint(p, static_cast<uint64_t>(removed));
    p = putvarint(p, inserted.size());
    copybytes(p, inserted.data(), inserted.size());
    records_.truncate(start + static_cast<size_t>(p - at0) + inserted.size());
    ++count_;
    return true;
}

std::string JournalBatch::bytes(const RecoveryDot& dot) const {
    std::string payload;
    putdot(payload, dot);
    putvarint(payload, static_cast<uint64_t>(count_));
    std::string out(1, BATCH);
    putvarint(out, payload.size() + records_.size());
    out += payload;
    out += records_.view();
    // Fed in two pieces, but the reader digests the payload as one run, so the result must not
    // depend on where the bytes are split.
    Digest d;
    d.add(payload.data(), payload.size());
    d.add(records_.view().data(), records_.size());
    putfixed(out, d.value(), 8);
    return out;
}

// Looks no further than the header, so the data may stop where that ends. When it returns false,
// the owner may be partly filled.
bool readjournalowner(std::string_view data, RecoveryOwner& owner) {
    Reader r(data);
    RecoveryDot dot;
    uint64_t length, digest;
    return readheader(r, owner, dot, length, digest);
}

Recovered readjournal(std::string_view data) {
    Recovered rec;
    Reader r(data);
    uint64_t length, digest;
    if (!readheader(r, rec.owner, rec.dot, length, digest))
        return rec;
    std::string_view base = r.bytes(length);
    // The newline test keeps the rule that `ReplayText` needs to split the base.
    if (!r.ok() || digestof(base) != digest || (!base.empty() && base.back() != '\n')) {
        rec.damaged = true;
        return rec;
    }
    rec.valid = true;
    ReplayText text(base);
    while (r.left() > 0) {
        std::string_view kind = r.bytes(1);
        std::string_view payload = r.bytes(r.varint());
        uint64_t sum = r.fixed(8);
        // Batches after a bad one are not tried, because their places count on its changes. A
        // batch cut short at the journal's end stops here too, and the lines rebuilt so far are
        // still returned, marked damaged.
        if (!r.ok() || kind[0] != BATCH || sum != digestof(payload) || !applybatch(text, payload, rec.dot)) {
            rec.damaged = true;
            break;
        }
        ++rec.batches;
    }
    rec.lines = text.take();
    return rec;
}
