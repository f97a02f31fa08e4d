// Compiled PCRE2 patterns for the syntax rules: byte mode, JIT-compiled
// where the platform has a JIT, and matched under limits so that no rule
// can run away on a hostile line.
#pragma once

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

struct pcre2_real_code_8;

// The result of one match attempt.
struct RegexMatch {
    bool found = false;    // a match was found
    size_t start = 0;      // where it begins
    size_t end = 0;        // where it ends
    int mark = -1;         // the number of the last (*MARK:n) passed, or -1
    size_t group1[2] = {}; // where group 1 begins and ends; equal when it took part in no match
};

// What a pattern says of where its matches can be, for skipping text that
// cannot hold one.
struct RegexLead {
    bool anchored = false;     // it matches only at the start of the subject
    bool anyfirst = true;      // its first byte is unknown: no skipping by first byte
    std::bitset<256> first;    // else the bytes a match may begin with
    int needed = -1;           // a byte every match holds (or looks ahead at), or -1
};

class Regex {
public:
    Regex() = default;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;
    Regex(Regex&& other) noexcept;
    Regex& operator=(Regex&& other) noexcept;
    ~Regex();

    // Compiles `pattern`; on failure returns false with `error` saying why
    // and where.
    bool compile(std::string_view pattern, std::string& error);
    bool ok() const { return code_ != nullptr; }
    RegexLead lead() const;

    // The first match in subject[0, length) at or after `from`, with the
    // REGEX_* options. A match that exceeds the limits counts as none.
    RegexMatch match(const char* subject, size_t length, size_t from, int options) const;

private:
    pcre2_real_code_8* code_ = nullptr;
    bool jit_ = false;  // JIT-compiled
};

// Options of a match.
constexpr int REGEX_NOTEOL = 1;    // the subject is cut short: "$" does not match at its end
constexpr int REGEX_NOTEMPTY = 2;  // no empty match at `from` itself

// Limits on one match attempt: steps of the matcher, and its backtracking
// depth (for the interpreter; the JIT is bounded by its stack).
constexpr unsigned REGEX_MATCH_LIMIT = 200000;
constexpr unsigned REGEX_DEPTH_LIMIT = 2000;

// Quotes text for a pattern so that it matches itself literally.
std::string regexquote(std::string_view text);
