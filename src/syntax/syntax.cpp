#include "syntax/syntax.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unordered_map>

#include "syntax/quickscan.h"
#include "syntax/regex.h"
#include "syntax/tokens.h"

const char* const classname[NUM_SYNTAX_CLASSES] = {"normal",   "comment",      "string",   "number",
                                                   "keyword",  "type",         "function", "preprocessor",
                                                   "constant", "operator",     "error"};

namespace {

// The rules of a context as one pattern: alternatives in rule order, each
// marking its index.
struct Tier {
    Regex regex;                           // not ok() when the context has no rules
    std::vector<const SyntaxRule*> rules;  // by mark
    Prefilter filter;                      // where its rules may match
};

struct CompiledContext {
    Tier rules;
    Tokens tokens;
};

// An interned state: its frames and what scanning its innermost context
// needs.
struct StateInfo {
    std::vector<SyntaxFrame> frames;
    CompiledContext* top = nullptr;  // the innermost context compiled, made when first needed
    bool line = false;               // the innermost context ends with its line
};

}  // namespace

struct SyntaxRuntime {
    // Compiled contexts by context and opener (opener 0 for a context that
    // is not delimited), and those that are not delimited by context.
    std::unordered_map<uint64_t, std::unique_ptr<CompiledContext>> compiled;
    std::vector<CompiledContext*> plain;
    std::vector<std::string> openers{""};              // interned opening texts; 0 is the empty one
    std::unordered_map<std::string, uint32_t> openerids{{"", 0}};
    std::vector<StateInfo> states;                     // by state number
    std::unordered_map<std::string, SyntaxState> stateids;  // by frames as bytes
    unsigned char wordchar[256] = {};                  // the bytes of a word
};

void SyntaxRuntimeFree::operator()(SyntaxRuntime* r) const { delete r; }

namespace {

// Builds the rules of a context; false with the error of the first pattern
// that does not compile (`bad` is then that rule).
bool buildtier(Tier& tier, const std::vector<SyntaxRule>& rules, std::string_view opener, std::string& error,
               const SyntaxRule** bad) {
    if (rules.empty())
        return true;
    std::string all = "(?|";
    for (size_t i = 0; i < rules.size(); ++i) {
        std::string pattern = expand(rules[i].pattern, opener);
        Regex alone;
        if (!alone.compile(pattern, error)) {
            *bad = &rules[i];
            return false;
        }
        tier.filter.add(alone, pattern);
        // \E ends a \Q the pattern left open, which would swallow the rest.
        all += (i > 0 ? "|(?:" : "(?:") + pattern + "\\E)(*MARK:" + std::to_string(i) + ")";
        tier.rules.push_back(&rules[i]);
    }
    all += ")";
    if (!tier.regex.compile(all, error)) {
        *bad = &rules.front();
        return false;
    }
    tier.filter.finish();
    return true;
}

CompiledContext* compilecontext(Syntax& syn, uint16_t context, uint32_t opener, std::string& error) {
    SyntaxRuntime& rt = *syn.runtime;
    const SyntaxContext& ctx = syn.contexts[context];
    uint32_t key = ctx.delimited ? opener : 0;
    auto it = rt.compiled.find(static_cast<uint64_t>(context) << 32 | key);
    if (it != rt.compiled.end())
        return it->second.get();
    auto cc = std::make_unique<CompiledContext>();
    const SyntaxRule* bad = nullptr;
    const std::string& text = rt.openers[key];
    if (!buildtier(cc->rules, ctx.rules, text, error, &bad) ||
        !cc->tokens.build(ctx.tokens, text, rt.wordchar, syn.caseless, error, &bad)) {
        error = syn.path + " line " + std::to_string(bad->line) + ": " + error;
        return nullptr;
    }
    CompiledContext* made = cc.get();
    rt.compiled.emplace(static_cast<uint64_t>(context) << 32 | key, std::move(cc));
    return made;
}

// The frames as a short text for the table of states: each frame's
// context in two bytes, then its opener seven bits a byte, so that the
// usual few frames fit a string's own room.
std::string framekey(const std::vector<SyntaxFrame>& frames) {
    std::string key;
    for (SyntaxFrame f : frames) {
        key += static_cast<char>(f.context & 0xFF);
        key += static_cast<char>(f.context >> 8);
        uint32_t o = f.opener;
        for (; o >= 0x80; o >>= 7)
            key += static_cast<char>(0x80 | (o & 0x7F));
        key += static_cast<char>(o);
    }
    return key;
}

SyntaxState intern(Syntax& syn, const std::vector<SyntaxFrame>& frames) {
    SyntaxRuntime& rt = *syn.runtime;
    auto [it, added] = rt.stateids.try_emplace(framekey(frames), static_cast<SyntaxState>(rt.states.size()));
    if (added)
        rt.states.push_back({frames, nullptr, syn.contexts[frames.back().context].line});
    return it->second;
}

uint32_t internopener(SyntaxRuntime& rt, std::string_view text) {
    auto [it, added] = rt.openerids.try_emplace(std::string(text), static_cast<uint32_t>(rt.openers.size()));
    if (added)
        rt.openers.emplace_back(text);
    return it->second;
}

// The compiled innermost context of a frame. A delimited context's patterns
// were checked with an empty opener when the syntax was compiled; with a
// real one they can still fail (an opener too long for a pattern), and the
// context then has no rules.
CompiledContext* compiledframe(Syntax& syn, SyntaxFrame frame) {
    if (CompiledContext* cc = syn.runtime->plain[frame.context])
        return cc;
    std::string error;
    CompiledContext* cc = compilecontext(syn, frame.context, frame.opener, error);
    if (cc != nullptr)
        return cc;
    static CompiledContext none;
    return &none;
}

CompiledContext* topof(Syntax& syn, SyntaxState state) {
    StateInfo& info = syn.runtime->states[state];
    if (info.top == nullptr)
        info.top = compiledframe(syn, info.frames.back());
    return info.top;
}

// The first match of a tier in text[0, end) at or after `pos`; with
// `notempty`, none that is empty at `pos` itself.
RegexMatch tiermatch(const Tier& tier, std::string_view text, size_t pos, size_t end, bool notempty) {
    if (!tier.regex.ok())
        return {};
    int options = (end < text.size() ? REGEX_NOTEOL : 0) | (notempty ? REGEX_NOTEMPTY : 0);
    RegexMatch m = tier.regex.match(text.data(), end, pos, options);
    if (m.found && m.mark < 0)
        m.found = false;  // no rule's alternative: cannot happen with the patterns built here
    return m;
}

// The first match of a tier's rules in text[0, end) at or after `pos`:
// where the rules may begin is found first, and the patterns run only
// where a comparison cannot tell.
RegexMatch findrule(const Tier& tier, std::string_view text, size_t pos, size_t end) {
    Prefilter::Hit hit = tier.filter.candidate(text, pos, end);
    while (hit.pos != NO_MATCH) {
        if (!hit.byfirst)
            return tiermatch(tier, text, hit.pos, end, false);
        size_t past = 0;
        int rule = tier.filter.quick(text, hit.pos, end, &past);
        if (rule == Prefilter::QUICK_PATTERN)
            return tiermatch(tier, text, hit.pos, end, false);
        if (rule >= 0) {
            RegexMatch m;
            m.found = true;
            m.start = hit.pos;
            m.end = past;
            m.mark = rule;
            return m;
        }
        hit.pos = hit.pos + 1 < end ? tier.filter.nextfirst(text, hit.pos + 1, end) : NO_MATCH;
    }
    return {};
}

// Colours text[a, b) that no rule matched.
void colourgap(const SyntaxContext& ctx, const Tokens& tokens, std::string_view text, size_t a, size_t b,
               std::vector<ClassSpan>* spans, size_t from) {
    if (spans != nullptr && b > from)
        tokens.colour(ctx.cls, text, a, b, spans, from);
}

// Applies a rule that matched: what it opens or closes.
void apply(Syntax& syn, LineScan& scan, const SyntaxRule& rule, const RegexMatch& m, std::string_view text) {
    if (rule.kind == RULE_CONTINUE) {
        scan.continued = m.end == text.size();
        return;
    }
    if (rule.kind == RULE_MATCH)
        return;
    scan.changed = true;
    if (rule.kind == RULE_POP) {
        if (scan.frames.size() > 1)
            scan.frames.pop_back();
        return;
    }
    SyntaxFrame frame{static_cast<uint16_t>(rule.target), 0};
    if (syn.contexts[static_cast<size_t>(rule.target)].delimited)
        frame.opener = internopener(*syn.runtime, text.substr(m.group1[0], m.group1[1] - m.group1[0]));
    std::vector<SyntaxFrame>& to = rule.kind == RULE_PUSH ? scan.frames : scan.deferred;
    if (to.size() < SCAN_DEPTH)
        to.push_back(frame);
}

}  // namespace

bool syntaxcompile(Syntax& syn, std::string& error) {
    if (syn.runtime != nullptr)
        return true;
    if (syn.contexts.empty()) {
        error = syn.path + ": no context";
        return false;
    }
    syn.runtime.reset(new SyntaxRuntime);
    Regex word;
    if (!word.compile("[" + syn.wordchars + "]", error)) {
        error = syn.path + ": wordchars: " + error;
        syn.runtime.reset();
        return false;
    }
    // Bytes beyond ASCII are of words too: the letters of other scripts
    // are made of them.
    for (int c = 0; c < 256; ++c) {
        char byte = static_cast<char>(c);
        syn.runtime->wordchar[c] = c >= 0x80 || word.match(&byte, 1, 0, 0).found;
    }
    for (size_t i = 0; i < syn.contexts.size(); ++i) {
        CompiledContext* cc = compilecontext(syn, static_cast<uint16_t>(i), 0, error);
        if (cc == nullptr) {
            syn.runtime.reset();
            return false;
        }
        syn.runtime->plain.push_back(syn.contexts[i].delimited ? nullptr : cc);
    }
    intern(syn, {SyntaxFrame{0, 0}});
    return true;
}

void scanbegin(Syntax& syn, SyntaxState state, LineScan& scan) {
    scan.frames = syn.runtime->states[state].frames;
    scan.deferred.clear();
    scan.start = state;
    scan.pos = 0;
    scan.continued = false;
    scan.changed = false;
}

void scanon(Syntax& syn, LineScan& scan, std::string_view text, size_t stop, std::vector<ClassSpan>* spans,
            size_t from) {
    size_t n = text.size();
    CompiledContext* cc = scan.changed ? compiledframe(syn, scan.frames.back()) : topof(syn, scan.start);
    int emptysteps = 0;  // contexts opened or closed in a row by empty matches at one position
    while (scan.pos < n && scan.pos < stop) {
        const SyntaxContext& ctx = syn.contexts[scan.frames.back().context];
        size_t end = std::min(n, scan.pos + SCAN_WINDOW);
        RegexMatch m = findrule(cc->rules, text, scan.pos, end);
        // An empty match that opens or closes no context would be found
        // again at once, and so would a run of them that keeps opening and
        // closing: either gives way to a longer match there.
        if (m.found && m.end == m.start) {
            RuleKind kind = cc->rules.rules[static_cast<size_t>(m.mark)]->kind;
            if (emptysteps >= 8 || (kind != RULE_PUSH && kind != RULE_POP))
                m = tiermatch(cc->rules, text, m.start, end, true);
        }
        if (!m.found) {
            size_t gapend = end < n ? scan.pos + SCAN_WINDOW / 2 : n;
            colourgap(ctx, cc->tokens, text, scan.pos, gapend, spans, from);
            scan.pos = gapend;
            emptysteps = 0;
            continue;
        }
        const SyntaxRule& rule = *cc->rules.rules[static_cast<size_t>(m.mark)];
        colourgap(ctx, cc->tokens, text, scan.pos, m.start, spans, from);
        addspan(spans, m.start, m.end, rule.cls, from);
        apply(syn, scan, rule, m, text);
        if (rule.kind == RULE_PUSH || rule.kind == RULE_POP)
            cc = compiledframe(syn, scan.frames.back());
        emptysteps = m.end == scan.pos ? emptysteps + 1 : 0;
        scan.pos = m.end;
    }
}

SyntaxState scanend(Syntax& syn, LineScan& scan) {
    if (!scan.continued)
        while (scan.frames.size() > 1 && syn.contexts[scan.frames.back().context].line) {
            scan.frames.pop_back();
            scan.changed = true;
        }
    for (size_t i = scan.deferred.size(); i-- > 0;)
        if (scan.frames.size() < SCAN_DEPTH) {
            scan.frames.push_back(scan.deferred[i]);
            scan.changed = true;
        }
    if (!scan.changed || scan.frames == syn.runtime->states[scan.start].frames)
        return scan.start;
    return intern(syn, scan.frames);
}

SyntaxState lineend(Syntax& syn, SyntaxState state, std::string_view text) {
    // Most lines hold nothing that opens or closes a context: one search
    // of the filter shows it.
    if (!syn.runtime->states[state].line && text.size() <= SCAN_WINDOW &&
        topof(syn, state)->rules.filter.candidate(text, 0, text.size()).pos == NO_MATCH)
        return state;
    static LineScan scan;
    scanbegin(syn, state, scan);
    scanon(syn, scan, text, text.size(), nullptr);
    return scanend(syn, scan);
}

SyntaxState colourline(Syntax& syn, SyntaxState state, std::string_view text, size_t from, size_t upto,
                       std::vector<ClassSpan>& spans, bool* whole) {
    static LineScan scan;
    scanbegin(syn, state, scan);
    scanon(syn, scan, text, upto, &spans, from);
    bool done = scan.pos >= text.size();
    if (whole != nullptr)
        *whole = done;
    return done ? scanend(syn, scan) : state;
}

std::vector<std::string> statecontexts(const Syntax& syn, SyntaxState state) {
    std::vector<std::string> names;
    for (SyntaxFrame f : syn.runtime->states[state].frames)
        names.push_back(syn.contexts[f.context].name);
    return names;
}
