// The replies given to prompts in this session, kept by kind of prompt:
// the last HISTORY_MAX of each kind, most recent first, without repeats.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The kinds of reply a prompt asks for. A plain prompt keeps no history.
enum ReplyKind {
    REPLY_PLAIN,
    REPLY_PATTERN,       // search patterns
    REPLY_REPLACEMENT,   // replacement texts
    REPLY_FILE,          // file names
    REPLY_BUFFER,        // buffer names
    REPLY_COMMAND_LINE,  // command lines of execute-command-line
    REPLY_COMMAND_NAME,  // command names
    REPLY_SHELL,         // shell commands
    REPLY_SYNTAX,        // names of syntax definitions
    REPLY_KINDS
};

constexpr size_t HISTORY_MAX = 100;

// Remembers a reply as the most recent of its kind; an equal older one
// goes. An empty reply is not kept.
void historyadd(ReplyKind kind, std::string_view reply);
// The reply `back` steps before the most recent (0 for it); null past the
// oldest.
const std::string* historyentry(ReplyKind kind, size_t back);

// Stepping through the history in a prompt: up to older replies, down to
// newer ones and past the newest to what was being typed.
class HistoryStep {
public:
    explicit HistoryStep(ReplyKind kind) : kind_(kind) {}
    // The text to show after a step up (older) or down (newer), given what
    // the prompt holds; null when there is nothing that way.
    const std::string* step(bool older, const std::string& typed);

private:
    ReplyKind kind_;
    size_t at_ = 0;       // entries stepped back, plus one; 0 while the typed text shows
    std::string draft_;   // what was typed before the first step
};
