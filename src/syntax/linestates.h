// The state each line of a buffer starts in, kept beside the lines by line
// number, and which of those states are known to be right.
//
// Lines are numbered from 0. Line 0 starts in SYNTAX_START. A line's start
// state is known when every line above it has been worked out since the
// last change above it: the lines before the frontier. A change marks the
// line after it to be worked out again; working down from the frontier
// stops as soon as a line comes out in the state it had before, since the
// lines below it, unchanged, then keep theirs.
#pragma once

#include <cstdint>
#include <vector>

#include "syntax/syntax.h"

// A vector of states with a gap where the last insertion or removal was,
// so that changes near one another move only the entries between them.
class StateVector {
public:
    long size() const { return static_cast<long>(data_.size() - (gapend_ - gapstart_)); }
    SyntaxState get(long i) const { return data_[index(i)]; }
    void set(long i, SyntaxState s) { data_[index(i)] = s; }
    void insert(long at, long count, SyntaxState s);
    // Adds an entry at the end; cheap while the gap is there.
    void append(SyntaxState s) {
        if (gapend_ == data_.size() && gapstart_ < gapend_)
            data_[gapstart_++] = s;
        else
            insert(size(), 1, s);
    }
    void erase(long at, long count);
    void truncate(long n);  // keeps the first n
    void reserve(long n);   // room for n entries, wherever the gap is
    void clear();

private:
    size_t index(long i) const {
        size_t u = static_cast<size_t>(i);
        return u < gapstart_ ? u : u + (gapend_ - gapstart_);
    }
    void movegap(size_t to);
    void grow(size_t room);

    std::vector<SyntaxState> data_;  // the entries, with the gap
    size_t gapstart_ = 0;            // where the gap begins
    size_t gapend_ = 0;              // where the entries after it begin
};

class LineStates {
public:
    static constexpr SyntaxState UNKNOWN = 0xFFFFFFFF;  // never worked out
    // Dirty marks kept at most; beyond, the lines from the middle one down
    // are forgotten instead.
    static constexpr size_t DIRTY_MAX = 256;

    LineStates() { clear(); }
    void clear();  // nothing known but line 0's start

    // The first line whose start state is not known; all above it are.
    long frontier() const;
    bool known(long line) const { return line < frontier(); }
    // The state kept for a line: its start state when known; else what it
    // was when last worked out, or UNKNOWN.
    SyntaxState get(long line) const { return line < states_.size() ? states_.get(line) : UNKNOWN; }
    // The start state of the frontier line, worked out from the line above;
    // returns true when it is the one it had, so that the lines below it up
    // to the next change are known too.
    bool settle(SyntaxState s);
    // Whether the frontier is past every state kept, with no line marked:
    // the states are worked out from there on by append.
    bool appending() const { return dirty_.empty(); }
    void append(SyntaxState s) { states_.append(s); }
    void reserve(long lines) { states_.reserve(lines); }

    // Changes to the lines. The text of line `line` changed.
    void changed(long line);
    // `count` new lines follow line `line`, whose text changed too (a line
    // broken in two, or lines inserted within it).
    void inserted(long line, long count);
    // The `count` lines after line `line` are gone, their text joined to it.
    void removed(long line, long count);

private:
    void mark(long line);

    StateVector states_;       // by line: known above the frontier, a guess below
    std::vector<long> dirty_;  // lines to be worked out again, in order
};
