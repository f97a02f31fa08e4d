/*
 * Compiles patterns with PCRE2, reports which bytes their matches need, and runs them. A Regex
 * owns its compiled code and must be compiled before lead or match is of use. Matches go through
 * one shared Matcher, whose match data the next match overwrites, so results are copied into a
 * RegexMatch before returning and matches must run one at a time.
 */
#include "syntax/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cctype>
#include <cstdlib>

namespace {

// The match context with the limits, the JIT stack it uses and the match
// data every match fills: made once, kept for the run.
struct Matcher {
    pcre2_match_context* context;
    pcre2_jit_stack* stack;
    pcre2_match_data* data;

    Matcher() {
        context = pcre2_match_context_create(nullptr);
        stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
        data = pcre2_match_data_create(64, nullptr);
        if (context == nullptr || data == nullptr)
            std::abort();  // a few hundred bytes at start: nothing can run without them
        pcre2_set_match_limit(context, REGEX_MATCH_LIMIT);
        pcre2_set_depth_limit(context, REGEX_DEPTH_LIMIT);
        if (stack != nullptr)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~Matcher() {
        pcre2_match_data_free(data);
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
    }
};

Matcher& matcher() {
    static Matcher m;
    return m;
}

uint32_t info(const pcre2_code* code, uint32_t what) {
    uint32_t value = 0;
    pcre2_pattern_info(code, what, &value);
    return value;
}

// A byte and, for a letter, its other case: a caseless pattern reports one.
void addbyte(std::bitset<256>& set, uint32_t c) {
    // An ASCII letter's other case differs by 0x20: 'a' is 0x61 and 'A' 0x41. A byte too many in
    // the set only costs a needless look.
    set.set(c & 0xFF);
    if (std::isalpha(static_cast<int>(c & 0xFF)))
        set.set((c & 0xFF) ^ 0x20);
}

}  // namespace

Regex::Regex(Regex&& other) noexcept : code_(other.code_), jit_(other.jit_) { other.code_ = nullptr; }

Regex& Regex::operator=(Regex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(code_);
        code_ = other.code_;
        jit_ = other.jit_;
        other.code_ = nullptr;
    }
    return *this;
}

Regex::~Regex() { pcre2_code_free(code_); }

bool Regex::compile(std::string_view pattern, std::string& error) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0, &code,
                                         &offset, nullptr);
    if (compiled == nullptr) {
        PCRE2_UCHAR text[256];
        pcre2_get_error_message(code, text, sizeof text);
        error = reinterpret_cast<char*>(text);
        error += " at offset " + std::to_string(offset);
        return false;
    }
    // The old pattern is freed only now, so a failed compile leaves it usable.
    pcre2_code_free(code_);
    code_ = compiled;
    // A pattern the JIT refuses still works: match then uses the interpreter.
    jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
    return true;
}

RegexLead Regex::lead() const {
    RegexLead lead;
    lead.anchored = (info(code_, PCRE2_INFO_ALLOPTIONS) & PCRE2_ANCHORED) != 0;
    if (info(code_, PCRE2_INFO_FIRSTCODETYPE) == 1) {
        lead.anyfirst = false;
        addbyte(lead.first, info(code_, PCRE2_INFO_FIRSTCODEUNIT));
    } else {
        // With no single first byte, PCRE2 may still have a bitmap of possible ones: byte 65 is
        // bit 1 of bitmap[8]. With neither, anyfirst stays true.
        const uint8_t* bitmap = nullptr;
        pcre2_pattern_info(code_, PCRE2_INFO_FIRSTBITMAP, &bitmap);
        if (bitmap != nullptr) {
            lead.anyfirst = false;
            for (size_t c = 0; c < 256; ++c)
                if (bitmap[c / 8] & (1u << (c % 8)))
                    lead.first.set(c);
        }
    }
    if (info(code_, PCRE2_INFO_LASTCODETYPE) == 1)
        lead.needed = static_cast<int>(info(code_, PCRE2_INFO_LASTCODEUNIT) & 0xFF);
    return lead;
}

RegexMatch Regex::match(const char* subject, size_t length, size_t from, int options) const {
    RegexMatch m;
    Matcher& mt = matcher();
    auto s = reinterpret_cast<PCRE2_SPTR>(subject);
    uint32_t flags = (options & REGEX_NOTEOL ? PCRE2_NOTEOL : 0) | (options & REGEX_NOTEMPTY ? PCRE2_NOTEMPTY_ATSTART : 0);
    // The whole subject is passed along with an offset, so lookbehinds and "^" take account of the
    // text before `from`.
    int rc = jit_ ? pcre2_jit_match(code_, s, length, from, flags, mt.data, mt.context)
                  : pcre2_match(code_, s, length, from, flags, mt.data, mt.context);
    if (rc < 0)
        return m;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(mt.data);
    m.found = true;
    m.start = ov[0];
    m.end = ov[1];
    if (ov[0] > ov[1])  // \K in a lookahead can put the start after the end
        m.start = m.end;
    // Zero means more groups than the 64 pairs of the match data can hold, with the first pairs
    // still filled. One means that no group was set.
    if (rc == 0 || rc > 1) {
        if (ov[2] != PCRE2_UNSET && ov[3] != PCRE2_UNSET && ov[2] <= ov[3]) {
            m.group1[0] = ov[2];
            m.group1[1] = ov[3];
        }
    }
    PCRE2_SPTR mark = pcre2_get_mark(mt.data);
    if (mark != nullptr) {
        m.mark = 0;
        // A mark named "12" gives 1, then 1 * 10 + 2 = 12; reading stops at the first byte that is
        // no digit.
        for (; *mark >= '0' && *mark <= '9'; ++mark)
            m.mark = m.mark * 10 + (*mark - '0');
    }
    return m;
}

std::string regexquote(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Letters and digits stay bare, since a backslash can give them a meaning, as in \d or \1;
        // "a+b" becomes "a\+b".
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && static_cast<unsigned char>(c) < 0x80)
            out += '\\';
        out += c;
    }
    return out;
}
