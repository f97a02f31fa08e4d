/*
 * Turns a definition's text into a Syntax, line by line: the first field picks what the rest of
 * the line means, and contexts, rules and tokens are appended in the order read. Rules and tokens
 * go to the context begun last, so a context line must come before them. A push or defer may name
 * a context defined further down, so such names are kept aside and become numbers after the last
 * line. The first fault ends the reading. Patterns stay text here and are not compiled. A lighter
 * pass gathers just the file patterns and interpreters and reports no faults.
 */
#include "syntax/synread.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "syntax/syntax.h"

namespace {

// The carriage return counts as blank, so that a line ending in CR LF does not leave one on its
// last field or pattern.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads the next field of a line, moving `pos` past it; empty at the end.
std::string_view field(std::string_view line, size_t& pos) {
    while (pos < line.size() && blank(line[pos]))
        ++pos;
    size_t start = pos;
    while (pos < line.size() && !blank(line[pos]))
        ++pos;
    return line.substr(start, pos - start);
}

// The rest of a line from `pos`, blanks at its ends removed.
std::string_view rest(std::string_view line, size_t pos) {
    while (pos < line.size() && blank(line[pos]))
        ++pos;
    size_t end = line.size();
    // Stopping at `pos` matters for a line with nothing left: the length below would otherwise
    // wrap around.
    while (end > pos && blank(line[end - 1]))
        --end;
    return line.substr(pos, end - pos);
}

// Takes `pos` by value, so the caller's position stays where it was.
std::vector<std::string> fields(std::string_view line, size_t pos) {
    std::vector<std::string> out;
    for (std::string_view f = field(line, pos); !f.empty(); f = field(line, pos))
        out.emplace_back(f);
    return out;
}

// Leaves `cls` as it was when the name is unknown.
bool classof(std::string_view name, SyntaxClass& cls) {
    for (int i = 0; i < NUM_SYNTAX_CLASSES; ++i)
        if (name == classname[i]) {
            cls = static_cast<SyntaxClass>(i);
            return true;
        }
    return false;
}

// What the engine cannot take in a pattern: \G (a match starts wherever
// the scan resumes, not where the last one ended) and the x option (its
// comments would swallow what follows the pattern).
std::string unsupported(std::string_view p) {
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '\\') {
            if (i + 1 < p.size() && p[i + 1] == 'G')
                return "\\G is not supported";
            // Steps over the escaped character, so that in \\G the second backslash is not taken
            // to begin a \G.
            ++i;
        } else if (p.substr(i, 2) == "(?") {
            size_t j = i + 2;
            bool x = false;
            // Runs over the option letters after "(?". In "(?i:x)" it stops at the colon with `x`
            // still false; in "(?ix)" it stops at the parenthesis with `x` true.
            while (j < p.size() && (std::isalpha(static_cast<unsigned char>(p[j])) || p[j] == '^' || p[j] == '-'))
                x = x || p[j++] == 'x';
            // Only ")" or ":" after the letters makes them an option setting; a named group such
            // as "(?<x>" stops at "<" and passes.
            if (x && j < p.size() && (p[j] == ')' || p[j] == ':'))
                return "the x option is not supported";
        }
    }
    return "";
}

struct Reader {
    Reader(Syntax& s, const std::string& p) : syn(s), path(p) {}
    Syntax& syn;
    std::string path;
    // 0 stands for no line, and a message then names the path alone.
    int lineno = 0;
    std::string error;
    // A rule by its context and its place there.
    struct RuleAt {
        // Indexes, not a pointer: the vectors of contexts and rules still grow while lines are
        // read, which may move their elements.
        size_t context;
        size_t index;
        SyntaxRule& in(Syntax& s) const { return s.contexts[context].rules[index]; }
    };
    std::vector<std::pair<RuleAt, std::string>> targets;  // rules that enter a context, by its name
    std::map<std::string, int, std::less<>> contextids;

    bool fail(const std::string& what) {
        error = path + (lineno > 0 ? " line " + std::to_string(lineno) : std::string()) + ": " + what;
        return false;
    }

    // The pointer holds only until the next context is appended.
    SyntaxContext* current() { return syn.contexts.empty() ? nullptr : &syn.contexts.back(); }

    bool context(std::string_view line, size_t pos) {
        std::vector<std::string> f = fields(line, pos);
        if (f.empty())
            return fail("a context needs a name");
        SyntaxContext ctx;
        ctx.name = f[0];
        // "line" and a class may come in either order; of several classes the last one stays.
        for (size_t i = 1; i < f.size(); ++i) {
            if (f[i] == "line")
                ctx.line = true;
            else if (!classof(f[i], ctx.cls))
                return fail("unknown class \"" + f[i] + "\"");
        }
        // The number is the size before the append below, so it is the context's index; the first
        // context gets 0, where a file starts.
        if (!contextids.emplace(ctx.name, static_cast<int>(syn.contexts.size())).second)
            return fail("context \"" + ctx.name + "\" defined twice");
        syn.contexts.push_back(std::move(ctx));
        return true;
    }

    bool rule(RuleKind kind, bool token, std::string_view line, size_t pos) {
        SyntaxContext* ctx = current();
        if (ctx == nullptr)
            return fail("a rule before any context");
        SyntaxRule r;
        r.kind = kind;
        r.line = lineno;
        std::string_view cls = field(line, pos);
        if (!classof(cls, r.cls))
            return fail(cls.empty() ? "a rule needs a class" : "unknown class \"" + std::string(cls) + "\"");
        std::string target;
        // Only these kinds have a context field. In "push string str X" the target is "str" and
        // the pattern "X"; in "match string str X" the pattern is "str X".
        if (kind == RULE_PUSH || kind == RULE_DEFER) {
            target = field(line, pos);
            if (target.empty())
                return fail("no context to enter");
        }
        r.pattern = rest(line, pos);
        if (r.pattern.empty())
            return fail("a rule needs a pattern");
        if (std::string why = unsupported(r.pattern); !why.empty())
            return fail(why);
        // One pattern with %1, of a rule or a token, marks the whole context, which is then
        // compiled separately for each text that opens it.
        if (r.pattern.find("%1") != std::string::npos)
            ctx->delimited = true;
        std::vector<SyntaxRule>& to = token ? ctx->tokens : ctx->rules;
        to.push_back(std::move(r));
        // Comes after the append, so that size() - 1 is this rule's index. The index is looked up
        // in `rules`, which holds because push and defer are never read as tokens.
        if (!target.empty())
            targets.push_back({{syn.contexts.size() - 1, to.size() - 1}, target});
        return true;
    }

    // A token that matches words: a keyword list, or the calls.
    bool wordtoken(RuleKind kind, std::string_view line, size_t pos) {
        SyntaxContext* ctx = current();
        const char* what = kind == RULE_WORDS ? "keywords" : "calls";
        if (ctx == nullptr)
            return fail(std::string(what) + " before any context");
        SyntaxRule r;
        r.kind = kind;
        r.line = lineno;
        std::string_view cls = field(line, pos);
        if (!classof(cls, r.cls))
            return fail(cls.empty() ? std::string(what) + " need a class" : "unknown class \"" + std::string(cls) + "\"");
        r.words = fields(line, pos);
        if (kind == RULE_WORDS && r.words.empty())
            return fail("keywords need words");
        // Words after the class are refused here instead of being dropped unnoticed.
        if (kind == RULE_CALLS && !r.words.empty())
            return fail("calls take a class alone");
        ctx->tokens.push_back(std::move(r));
        return true;
    }

    bool directive(std::string_view line) {
        size_t pos = 0;
        std::string_view word = field(line, pos);
        // The test for an empty word comes first, as word[0] needs a character. A "#" later in a
        // line is ordinary text, so patterns may contain it.
        if (word.empty() || word[0] == '#')
            return true;
        if (word == "files" || word == "interpreters") {
            std::vector<std::string> f = fields(line, pos);
            auto& to = word == "files" ? syn.files : syn.interpreters;
            to.insert(to.end(), f.begin(), f.end());
            return true;
        }
        if (word == "wordchars") {
            // A later wordchars line replaces an earlier one, while files and interpreters lines
            // add up.
            syn.wordchars = rest(line, pos);
            return !syn.wordchars.empty() || fail("wordchars needs characters");
        }
        if (word == "caseless") {
            syn.caseless = true;
            return true;
        }
        if (word == "context")
            return context(line, pos);
        if (word == "keywords")
            return wordtoken(RULE_WORDS, line, pos);
        if (word == "calls")
            return wordtoken(RULE_CALLS, line, pos);
        static const std::pair<const char*, RuleKind> kinds[] = {
            {"match", RULE_MATCH}, {"push", RULE_PUSH}, {"defer", RULE_DEFER}, {"pop", RULE_POP},
            {"continue", RULE_CONTINUE}};
        for (auto [name, kind] : kinds)
            if (word == name)
                return rule(kind, false, line, pos);
        // A token is stored as a plain match, but in the context's other list, so it colours and
        // never opens or closes a context.
        if (word == "token")
            return rule(RULE_MATCH, true, line, pos);
        return fail("unknown word \"" + std::string(word) + "\"");
    }

    // Once every line is read: contexts by number.
    bool finish() {
        if (syn.contexts.empty())
            return fail("no context");
        for (auto& [at, name] : targets) {
            SyntaxRule& r = at.in(syn);
            auto it = contextids.find(name);
            if (it == contextids.end()) {
                // Reading is over by now, so the message is pointed back at the line of the rule
                // that named the context.
                lineno = r.line;
                return fail("no context \"" + name + "\"");
            }
            r.target = it->second;
        }
        return true;
    }
};

}  // namespace

// Calls `each` with every line of a text.
template <typename F>
void eachline(std::string_view text, F&& each) {
    // With "a\nb" the starts are 0 and 2, then 4, which is past the size 3 and ends the loop.
    // Because `start` may equal the size, an empty text still gives one empty line, as does the
    // end of a text after its last newline.
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        if (!each(text.substr(start, end - start)))
            return;
        start = end + 1;
    }
}

// Goes through the whole text, since these lines may stand anywhere, and passes over all others
// unchecked. The two words must stay the same as those in Reader::directive.
void readheads(std::string_view text, std::vector<std::string>& files, std::vector<std::string>& interpreters) {
    eachline(text, [&](std::string_view line) {
        size_t pos = 0;
        std::string_view word = field(line, pos);
        if (word == "files" || word == "interpreters") {
            std::vector<std::string> f = fields(line, pos);
            auto& to = word == "files" ? files : interpreters;
            to.insert(to.end(), f.begin(), f.end());
        }
        return true;
    });
}

bool readsyntax(std::string_view text, const std::string& name, const std::string& path, Syntax& syn,
                std::string& error) {
    // Drops whatever `syn` held, its compiled runtime included. After a failure it keeps what was
    // read up to the fault.
    syn = Syntax{};
    syn.name = name;
    syn.path = path;
    Reader reader(syn, path);
    bool ok = true;
    eachline(text, [&](std::string_view line) {
        // Counted before the line is read, so that the first line is 1.
        ++reader.lineno;
        // Assigns and returns at once: false stops eachline and remains in `ok` for the test
        // below.
        return ok = reader.directive(line);
    });
    if (!ok) {
        error = reader.error;
        return false;
    }
    // A definition without contexts is the fault of no single line.
    reader.lineno = 0;
    if (!reader.finish()) {
        error = reader.error;
        return false;
    }
    return true;
}
