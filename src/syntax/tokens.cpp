/*
 * Colours a stretch of text by finding the leftmost token in it again and again. Build sorts the
 * tokens into a hash table of plain words, the number of the first calls token, and one joined
 * regular expression whose marks give back token numbers. Colour sets the next word hit against
 * the next pattern hit, and addspan records the winner and the gap before it. Build comes first,
 * and the rules and byte table given to it must outlive the object, which keeps only pointers to
 * them.
 */
#include "syntax/tokens.h"

#include <cctype>

std::string expand(std::string_view pattern, std::string_view opener) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '%')) {
            out += pattern[i + 1] == '1' ? regexquote(opener) : "%";
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void addspan(std::vector<ClassSpan>* spans, size_t start, size_t end, SyntaxClass cls, size_t from) {
    if (spans == nullptr || cls == SYN_NORMAL)
        return;
    start = std::max(start, from);
    if (start >= end)
        return;
    // Only the last span is looked at, so pieces must come in from left to right.
    if (!spans->empty() && spans->back().end == start && spans->back().cls == cls)
        spans->back().end = end;
    else
        spans->push_back({start, end, cls});
}

namespace {

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool Tokens::build(const std::vector<SyntaxRule>& tokens, std::string_view opener, const unsigned char* wordchar,
                   bool caseless, std::string& error, const SyntaxRule** bad) {
    wordchar_ = wordchar;
    caseless_ = caseless;
    // Words of other bytes than a word's are matched by a pattern that
    // wants them standing alone, as a word would.
    std::string edge = "[";
    for (int c = 0; c < 256; ++c)
        if (wordchar[c])
            edge += regexquote(std::string(1, static_cast<char>(c)));
    edge += "]";
    std::string all;
    std::vector<std::pair<std::string, int>> words;  // word, token
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SyntaxRule& t = tokens[i];
        tokens_.push_back(&t);
        std::string pattern;
        if (t.kind == RULE_CALLS) {
            if (calls_ < 0)
                calls_ = static_cast<int>(i);
        } else if (t.kind == RULE_WORDS) {
            std::string others;
            for (const std::string& w : t.words) {
                bool plain = !w.empty();
                for (unsigned char c : w)
                    plain = plain && isword(c);
                if (plain)
                    words.emplace_back(caseless ? lowered(w) : w, static_cast<int>(i));
                else
                    others.append(others.empty() ? "" : "|").append(regexquote(w));
            }
            // The lookarounds keep a word such as c++, where + is no word byte, from matching
            // inside xc++ or c++x.
            if (!others.empty())
                pattern = "(?<!" + edge + ")(?" + std::string(caseless ? "i" : "") + ":" + others + ")(?!" + edge + ")";
        } else {
            pattern = expand(t.pattern, opener);
        }
        if (pattern.empty())
            continue;
        // Compiled by itself first, so that an error can be laid to its own token.
        Regex alone;
        if (!alone.compile(pattern, error)) {
            *bad = &t;
            return false;
        }
        // \E ends a \Q the pattern left open, which would swallow the rest.
        all += (all.empty() ? "(?|(?:" : "|(?:") + pattern + "\\E)(*MARK:" + std::to_string(i) + ")";
    }
    // The branch reset (?| numbers the groups of each alternative from 1, so \1 in a pattern still
    // means its own first group. Patterns a and b of tokens 0 and 2 make
    // (?|(?:a\E)(*MARK:0)|(?:b\E)(*MARK:2)).
    if (!all.empty() && !regex_.compile(all + ")", error)) {
        *bad = &tokens.front();
        return false;
    }
    // The table's keys are views into storage_, so it must not reallocate while they are added: a
    // short string that moves takes its bytes with it.
    storage_.reserve(words.size());
    for (auto& [w, token] : words) {
        if (w.size() > LENGTHS) {
            error = "a keyword longer than " + std::to_string(LENGTHS) + " bytes";
            *bad = tokens_[static_cast<size_t>(token)];
            return false;
        }
        storage_.push_back(std::move(w));
        const std::string& kept = storage_.back();
        // Words come in token order and an entry already there is kept, so a word in lists 1 and 3
        // stays with 1.
        words_.try_emplace(kept, token);
        firstbytes_[kept.size()].set(static_cast<unsigned char>(kept[0]));
    }
    return true;
}

// The next match of the tokens with patterns in text[pos, b).
Tokens::Hit Tokens::nextpattern(std::string_view text, size_t pos, size_t b) const {
    if (!regex_.ok() || pos >= b)
        return {};
    // When b is short of the text's end, NOTEOL keeps $ from matching there.
    RegexMatch m = regex_.match(text.data(), b, pos, b < text.size() ? REGEX_NOTEOL : 0);
    // An empty match would leave colour at the same place for ever, so the search is repeated from
    // there for one that has bytes.
    if (m.found && m.end == m.start)
        m = regex_.match(text.data(), b, m.start, (b < text.size() ? REGEX_NOTEOL : 0) | REGEX_NOTEMPTY);
    if (!m.found || m.mark < 0)
        return {};
    return {m.start, m.end, m.mark};
}

// The first token among the keyword lists that holds a word.
int Tokens::wordtoken(std::string_view word) const {
    unsigned char first = static_cast<unsigned char>(word[0]);
    // The length test comes first because it guards the index here and buf below. With only "if"
    // and "while" listed, "int" is refused by its length and "of" by its first byte, without
    // hashing either.
    if (word.size() > LENGTHS || !firstbytes_[word.size()][caseless_ ? std::tolower(first) : first])
        return -1;
    char buf[LENGTHS];
    if (caseless_) {
        for (size_t i = 0; i < word.size(); ++i)
            buf[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        word = std::string_view(buf, word.size());
    }
    auto it = words_.find(word);
    return it == words_.end() ? -1 : it->second;
}

// The first word that a keyword list or the calls match, beginning before
// `limit` in text[pos, b); a word begins where the byte before it is none
// of a word's, within the gap or before it.
Tokens::Hit Tokens::nextword(std::string_view text, size_t pos, size_t limit, size_t b) const {
    if (words_.empty() && calls_ < 0)
        return {};
    size_t p = pos;
    // A pattern hit may end inside a word; what is left of it is not a word of its own and is
    // skipped.
    if (p > 0 && p < b && isword(static_cast<unsigned char>(text[p - 1])))
        while (p < b && isword(static_cast<unsigned char>(text[p])))
            ++p;
    while (p < limit) {
        while (p < limit && !isword(static_cast<unsigned char>(text[p])))
            ++p;
        if (p >= limit)
            break;
        size_t e = p;
        while (e < b && isword(static_cast<unsigned char>(text[e])))
            ++e;
        std::string_view word = text.substr(p, e - p);
        int token = wordtoken(word);
        // A call takes a listed word only when its token comes earlier. The blanks and the
        // parenthesis are checked but stay out of the hit.
        if (calls_ >= 0 && (token < 0 || calls_ < token) && !std::isdigit(static_cast<unsigned char>(word[0]))) {
            size_t q = e;
            while (q < b && (text[q] == ' ' || text[q] == '\t'))
                ++q;
            if (q < b && text[q] == '(')
                token = calls_;
        }
        if (token >= 0)
            return {p, e, token};
        p = e;
    }
    return {};
}

void Tokens::colour(SyntaxClass cls, std::string_view text, size_t a, size_t b, std::vector<ClassSpan>* spans,
                    size_t from) const {
    size_t pos = a;
    Hit pattern = nextpattern(text, pos, b);
    for (;;) {
        // One past the pattern's start, so a word beginning at the same byte is still found and
        // the lower token number can decide.
        size_t limit = pattern.token >= 0 ? std::min(b, pattern.start + 1) : b;
        Hit word = nextword(text, pos, limit, b);
        bool wordwins = word.token >= 0 && (pattern.token < 0 || word.start < pattern.start || word.token < pattern.token);
        Hit hit = wordwins ? word : pattern;
        if (hit.token < 0)
            break;
        addspan(spans, pos, hit.start, cls, from);
        addspan(spans, hit.start, hit.end, tokens_[static_cast<size_t>(hit.token)]->cls, from);
        pos = hit.end;
        // A pattern hit still ahead is kept, which saves a search. With one at 4 to 9, a keyword
        // at 0 to 2 leaves it in place, while one at 4 to 7 that beats it starts a new search from
        // 7.
        if (pattern.token >= 0 && pattern.start < pos)
            pattern = nextpattern(text, pos, b);
    }
    addspan(spans, pos, b, cls, from);
}
