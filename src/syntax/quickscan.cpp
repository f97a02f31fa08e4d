#include "syntax/quickscan.h"

#include <cctype>
#include <cstring>

#include "syntax/regex.h"

namespace {

// Bytes that begin or fill most text: a rule that begins with one is better
// found by a rarer byte it needs.
bool common(int c) { return std::isalnum(c) || c == ' ' || c == '\t'; }

// How far before a match's start a pattern may look: the longest
// lookbehind, counted generously from its text.
size_t lookbehind(std::string_view pattern) { return pattern.find("(?<") == std::string_view::npos ? 0 : 256; }

}  // namespace

void Prefilter::add(const Regex& alone, std::string_view pattern) {
    int number = static_cast<int>(plains_.size());
    plains_.push_back(plainof(pattern));
    RegexLead lead = alone.lead();
    if (lead.anchored) {
        anchored_.push_back({lead.anyfirst, lead.first, lead.needed});
        for (size_t c = 0; c < 256; ++c)
            anchoredfirst_[c] = anchoredfirst_[c] || lead.anyfirst || lead.first[c];
        return;
    }
    bool firstiscommon = lead.anyfirst;
    for (size_t c = 0; c < 256 && !firstiscommon; ++c)
        firstiscommon = lead.first[c] && common(static_cast<int>(c));
    if (lead.needed >= 0 && (lead.anyfirst || (firstiscommon && !common(lead.needed)))) {
        needed_.push_back({lead.needed, lookbehind(pattern)});
    } else if (!lead.anyfirst) {
        anyfirst_ = true;
        for (size_t c = 0; c < 256; ++c)
            if (lead.first[c]) {
                first_[c] = 1;
                byfirst_[c].push_back(number);
            }
    } else {
        always_ = true;
    }
}

void Prefilter::finish() {
    firstbytes_.clear();
    for (int c = 0; c < 256; ++c)
        if (first_[c])
            firstbytes_ += static_cast<char>(c);
    if (firstbytes_.size() > LISTED_BYTES)
        firstbytes_.clear();
    // Four bytes or eight are compared in a block, the list padded with its
    // first byte.
    compared_ = firstbytes_.empty() ? 0 : firstbytes_.size() <= 4 ? 4 : LISTED_BYTES;
    for (size_t k = 0; k < compared_; ++k)
        std::memset(wanted_[k], firstbytes_[k < firstbytes_.size() ? k : 0], BLOCK);
}

bool Prefilter::anchoredhit(std::string_view text, size_t end) const {
    for (const Anchored& a : anchored_)
        if ((a.anyfirst || a.first[static_cast<unsigned char>(text[0])]) &&
            (a.needed < 0 || std::memchr(text.data(), a.needed, end) != nullptr))
            return true;
    return false;
}

bool Prefilter::neededhit(std::string_view text, size_t pos, size_t end) const {
    for (const Needy& n : needed_) {
        size_t back = pos < n.behind ? 0 : pos - n.behind;
        if (std::memchr(text.data() + back, n.byte, end - back) != nullptr)
            return true;
    }
    return false;
}

Prefilter::Plain Prefilter::plainof(std::string_view pattern) {
    Plain p;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        bool any = false;
        if (c == '\\') {
            if (i + 1 == pattern.size() || std::isalnum(static_cast<unsigned char>(pattern[i + 1])))
                return p;  // an escape that stands for a class, an anchor or a code
            c = pattern[++i];
        } else if (c == '$' && i + 1 == pattern.size()) {
            p.eol = true;
            break;
        } else if (c == '.') {
            any = true;
        } else if (std::strchr("^$[]()|*+?{}", c) != nullptr) {
            return p;
        }
        p.bytes += c;
        p.any += any ? '\1' : '\0';
    }
    p.ok = true;
    return p;
}

// As the pattern matches: "." is any byte but a line break; "$" is the
// subject's end, or a line break that ends it, unless the subject is cut
// short of the line's end.
bool Prefilter::plainmatch(const Plain& p, std::string_view text, size_t at, size_t end, size_t* past) {
    size_t n = p.bytes.size();
    if (end - at < n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[at + i];
        if (p.any[i] ? c == '\n' : c != p.bytes[i])
            return false;
    }
    size_t stop = at + n;
    if (p.eol && !(end == text.size() && (stop == end || (stop + 1 == end && text[stop] == '\n'))))
        return false;
    *past = stop;
    return true;
}

int Prefilter::quick(std::string_view text, size_t at, size_t end, size_t* past) const {
    for (int r : byfirst_[static_cast<unsigned char>(text[at])]) {
        const Plain& p = plains_[static_cast<size_t>(r)];
        if (!p.ok)
            return QUICK_PATTERN;
        if (plainmatch(p, text, at, end, past))
            return r;
    }
    return QUICK_NONE;
}
