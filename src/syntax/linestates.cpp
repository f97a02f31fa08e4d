/*
 * Keeps per-line syntax states in a gap buffer, beside a sorted list of lines to work out again.
 * Edits shift the states and marks below them and mark the following line; the caller then passes
 * the frontier line's state to settle, which moves the frontier down. Marks stay sorted, distinct
 * and below the number of states kept.
 */
#include "syntax/linestates.h"

#include <algorithm>
#include <cstring>

void StateVector::movegap(size_t to) {
    size_t gap = gapend_ - gapstart_;
    if (to < gapstart_)
        std::memmove(&data_[to + gap], &data_[to], (gapstart_ - to) * sizeof(SyntaxState));
    else if (to > gapstart_)
        std::memmove(&data_[gapstart_], &data_[gapend_], (to - gapstart_) * sizeof(SyntaxState));
    gapstart_ = to;
    gapend_ = to + gap;
}

// Makes the gap hold at least `room` entries, growing by half again at
// least, so that a run of insertions costs what its entries cost.
void StateVector::grow(size_t room) {
    if (gapend_ - gapstart_ >= room)
        return;
    size_t tail = data_.size() - gapend_;
    size_t grown = std::max(data_.size() + data_.size() / 2, data_.size() + room + 16);
    data_.resize(grown);
    // resize adds its room at the end, so the entries after the gap move there and the gap widens.
    std::memmove(&data_[grown - tail], &data_[gapend_], tail * sizeof(SyntaxState));
    gapend_ = grown - tail;
}

void StateVector::insert(long at, long count, SyntaxState s) {
    size_t n = static_cast<size_t>(count);
    movegap(static_cast<size_t>(at));
    grow(n);
    std::fill_n(&data_[gapstart_], n, s);
    gapstart_ += n;
}

void StateVector::reserve(long n) {
    if (n > size())
        grow(static_cast<size_t>(n - size()));
}

void StateVector::erase(long at, long count) {
    movegap(static_cast<size_t>(at));
    gapend_ += static_cast<size_t>(count);
}

void StateVector::truncate(long n) {
    if (n < size())
        erase(n, size() - n);
}

void StateVector::clear() {
    data_.clear();
    gapstart_ = gapend_ = 0;
}

void LineStates::clear() {
    states_.clear();
    states_.insert(0, 1, SYNTAX_START);
    dirty_.clear();
}

long LineStates::frontier() const {
    long end = states_.size();
    return dirty_.empty() ? end : std::min(dirty_.front(), end);
}

bool LineStates::settle(SyntaxState s) {
    long f = frontier();
    if (!dirty_.empty() && dirty_.front() == f)
        dirty_.erase(dirty_.begin());
    if (f == states_.size()) {
        states_.insert(f, 1, s);
        return false;
    }
    SyntaxState was = states_.get(f);
    states_.set(f, s);
    if (was == s)
        return true;
    // The next line's kept state followed from the old one, so that line becomes the frontier.
    mark(f + 1);
    return false;
}

void LineStates::mark(long line) {
    if (line >= states_.size())
        return;
    auto it = std::lower_bound(dirty_.begin(), dirty_.end(), line);
    if (it != dirty_.end() && *it == line)
        return;
    dirty_.insert(it, line);
    if (dirty_.size() > DIRTY_MAX) {
        // At 257 marks the states from the 129th mark down are dropped and 128 marks stay, all
        // below the new size.
        long cut = dirty_[DIRTY_MAX / 2];
        states_.truncate(cut);
        dirty_.resize(DIRTY_MAX / 2);
    }
}

void LineStates::changed(long line) { mark(line + 1); }

void LineStates::inserted(long line, long count) {
    if (line + 1 <= states_.size())
        states_.insert(line + 1, count, UNKNOWN);
    for (long& d : dirty_)
        if (d > line)
            d += count;
    mark(line + 1);
}

void LineStates::removed(long line, long count) {
    long end = std::min(line + 1 + count, states_.size());
    if (line + 1 < end)
        states_.erase(line + 1, end - (line + 1));
    std::vector<long> kept;
    for (long d : dirty_) {
        if (d > line + count)
            kept.push_back(d - count);
        else if (d <= line)
            kept.push_back(d);
    }
    dirty_ = std::move(kept);
    mark(line + 1);
}
