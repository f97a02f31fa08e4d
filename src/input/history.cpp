/*
 * Keeps a separate list of replies for each kind, which prompts add to and step through by index.
 */
#include "input/history.h"

#include <algorithm>
#include <array>
#include <deque>

namespace {

std::array<std::deque<std::string>, REPLY_KINDS> histories;  // each kind's replies, most recent first

}  // namespace

void historyadd(ReplyKind kind, std::string_view reply) {
    if (kind == REPLY_PLAIN || reply.empty())
        return;
    std::deque<std::string>& h = histories[kind];
    auto old = std::find(h.begin(), h.end(), reply);
    if (old != h.end())
        h.erase(old);
    h.emplace_front(reply);
    // Each call adds one entry, so dropping one keeps the limit.
    if (h.size() > HISTORY_MAX)
        h.pop_back();
}

const std::string* historyentry(ReplyKind kind, size_t back) {
    const std::deque<std::string>& h = histories[kind];
    // Points into the deque, so a later historyadd may invalidate it.
    return back < h.size() ? &h[back] : nullptr;
}

const std::string* HistoryStep::step(bool older, const std::string& typed) {
    if (older) {
        const std::string* entry = historyentry(kind_, at_);
        if (entry == nullptr)
            return nullptr;
        // Later edits to a recalled entry are not saved.
        if (at_ == 0)
            draft_ = typed;
        ++at_;
        return entry;
    }
    if (at_ == 0)
        return nullptr;
    --at_;
    // From 2, at_ falls to 1 and entry 0 shows; from 1, the draft.
    return at_ == 0 ? &draft_ : historyentry(kind_, at_ - 1);
}
