// The line engine on a small definition that has every kind of rule: the
// constructs that span lines, tokens against rules, a differential test
// against rules tried one by one, long lines and runaway patterns.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "syntax/regex.h"
#include "syntax/syntax.h"
#include "syntax/syntaxtest.h"

namespace {

// The context defined first, code, is the one a line at SYNTAX_START begins in. In a pattern, %1
// stands for what the opening rule captured, so after R"ab( the raw context ends at )ab" and a
// bare )" stays text. A context marked line closes with its line unless a continue rule matched at
// its end. Order counts among tokens: constant \bin stands before the keyword int, so in int the
// first two bytes become a constant and the t stays plain.
const char TOY[] = R"(# a small language with every kind of rule
files *.toy
context code
  push comment block /\*
  match comment //.*
  push string str "
  push string raw \bR"([a-z]{0,8})\(
  defer string here <<-?(\w+)
  push preprocessor pre ^[ \t]*#
  match comment ;;.*
  match constant \$\w+
  token constant \bin
  keywords keyword if else while
  keywords type int @list
  token preprocessor \belse
  calls function
  token number \b[0-9]+\b
  token operator [-+*/=<>]
context block comment
  pop comment \*/
context str string line
  match constant \\.
  continue string \\$
  pop string "
context raw string
  pop string \)%1"
context here string
  pop string ^[ \t]*%1$
context pre preprocessor line
  continue preprocessor \\$
  push comment block /\*
)";

class EngineTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so each starts with a newly made toy and no states
    // left over from another test.
    void SetUp() override { makesyntax(toy, TOY); }
    Syntax toy;
};

// Each case: lines, and the letters of their classes.
struct Case {
    const char* what;
    std::vector<std::string> lines;
    // One string for each line and one letter for each byte, with a blank for plain text: "if 12"
    // would be "kk nn".
    std::vector<std::string> want;
};

TEST_F(EngineTest, ConstructsThatSpanLines) {
    const Case cases[] = {
        {"a comment opener inside a string", {"x = \"a /* b\";", "y = 1;"},
         {"  o ssssssss ", "  o n "}},
        {"a quote inside a comment", {"/* say \"hi */ if", "x"}, {"ccccccccccccc kk", " "}},
        {"a comment over lines", {"a /* b", "c", "d */ e"}, {"  cccc", "c", "cccc  "}},
        {"a string continued with a backslash", {"\"abc\\", "def\" 1"}, {"sssss", "ssss n"}},
        {"a string not continued ends with its line", {"\"abc", "if"}, {"ssss", "kk"}},
        {"an escaped quote", {"\"a\\\"b\" 1"}, {"ssCCss n"}},
        {"here-documents in the order opened",
         {"cat <<A <<B x", "in a", "A", "in b", "B", "if"},
         {"    sss sss  ", "ssss", "s", "ssss", "s", "kk"}},
        {"a here-document inside one", {"ssh <<OUTER", "cat <<INNER", "INNER", "OUTER", "if"},
         {"    sssssss", "sssssssssss", "sssss", "sssss", "kk"}},
        {"a raw string with its closing look-alike",
         {"R\"x( a )\" b", ")x\" 1"}, {"sssssssssss", "sss n"}},
        {"a preprocessor line continued", {"#define X \\", "  1", "if"}, {"ppppppppppp", "ppp", "kk"}},
        {"a comment within a preprocessor line", {"#define X /* a", "b */ 2", "if"},
         {"ppppppppppcccc", "ccccpp", "kk"}},
        {"keywords only as whole words", {"ifx if _if if_ 12a 12"}, {"    kk             nn"}},
    };
    for (const Case& c : cases) {
        std::string want;
        for (const std::string& w : c.want)
            want += w + "\n";
        // All lines go in together and come back joined by newlines, so one comparison also checks
        // what is carried from line to line.
        EXPECT_EQ(classes(toy, c.lines), want) << c.what;
    }
}

TEST_F(EngineTest, StatesAreNumberedByTheirContexts) {
    SyntaxState a = lineend(toy, SYNTAX_START, "x /* open");
    SyntaxState b = lineend(toy, SYNTAX_START, "/* another");
    // Both lines end with block open on top of code. The words around the opener play no part in
    // the state, so the numbers must be equal.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, SYNTAX_START);
    EXPECT_EQ(statecontexts(toy, a), (std::vector<std::string>{"code", "block"}));
    EXPECT_EQ(lineend(toy, a, "still */ out"), SYNTAX_START);
    // The same context opened by different words is a different state.
    SyntaxState h1 = lineend(toy, SYNTAX_START, "<<EOF");
    SyntaxState h2 = lineend(toy, SYNTAX_START, "<<END");
    EXPECT_NE(h1, h2);
    // In h1 the closing pattern has become ^[ \t]*EOF$, so END is just text there and the state
    // keeps its number.
    EXPECT_EQ(lineend(toy, h1, "END"), h1);
    EXPECT_EQ(lineend(toy, h1, "EOF"), SYNTAX_START);
}

// The engine against its rules tried one at a time at every position, on
// random lines made of the pieces the rules look for.
class Oracle {
public:
    // Keeps a reference, so the Syntax must outlive the Oracle.
    explicit Oracle(const Syntax& syn) : syn_(syn) {}

    // A token's pattern: keywords stand as words; calls are words, not
    // numbers, followed by blanks and "(".
    std::string tokenpattern(const SyntaxRule& t) const {
        // Bytes from 0x80 up count as word characters, so an "if" directly followed by the two
        // bytes of \xc3\xa9 is not a keyword.
        std::string w = "[" + syn_.wordchars + "\\x80-\\xff]";
        if (t.kind == RULE_CALLS)
            return "(?<!" + w + ")(?![0-9])" + w + "+(?=[ \\t]*\\()";
        if (t.kind != RULE_WORDS)
            return t.pattern;
        std::string words;
        for (const std::string& k : t.words)
            words += (words.empty() ? "" : "|") + regexquote(k);
        // Lookarounds are used instead of \b because a word may begin with a character such as @:
        // a \b before @list would demand a word character in front of it. The lookahead also makes
        // the order of the words irrelevant, since a shorter word that matches inside a longer one
        // is rejected.
        return "(?<!" + w + ")(?:" + words + ")(?!" + w + ")";
    }

    // The classes of a line, one letter a byte, and the frames after it.
    std::string colour(std::vector<SyntaxFrame>& frames, std::vector<std::string>& openers, std::string_view text) {
        std::string out(text.size(), ' ');
        std::vector<std::pair<int, std::string>> deferred;
        bool continued = false;
        size_t pos = 0;
        // The loop ends because every rule in TOY takes at least one byte when it matches, so pos
        // grows. Patterns that can match nothing are tested in EngineLimits instead.
        while (pos < text.size()) {
            const SyntaxContext& ctx = syn_.contexts[frames.back().context];
            const std::string& opener = openers[frames.size() - 1];
            size_t best = text.size();
            const SyntaxRule* rule = nullptr;
            RegexMatch found;
            for (const SyntaxRule& r : ctx.rules) {
                RegexMatch m = compiled(r.pattern, opener).match(text.data(), text.size(), pos, 0);
                // The leftmost match wins, and the strict comparison leaves a tie to the rule
                // written first. For R"x( the raw rule starts at byte 0 and the str rule at byte
                // 1, so the raw string is opened.
                if (m.found && m.start < best) {
                    best = m.start;
                    rule = &r;
                    found = m;
                }
            }
            // Tokens get just the stretch before the winning rule, or the rest of the line when no
            // rule matched, as best is then still text.size().
            gap(ctx, out, text, pos, best, opener);
            if (rule == nullptr)
                break;
            for (size_t i = found.start; i < found.end; ++i)
                out[i] = CLASS_LETTERS[rule->cls];
            std::string captured(text.substr(found.group1[0], found.group1[1] - found.group1[0]));
            // Set afresh at each match, so it holds at the end of the line just when the last rule
            // to match was a continue that reached that end.
            continued = rule->kind == RULE_CONTINUE && found.end == text.size();
            // The bottom frame is never popped, so frames.back() stays valid. Frames and openers
            // grow and shrink together: openers[i] is the captured text for frames[i].
            if (rule->kind == RULE_POP && frames.size() > 1) {
                frames.pop_back();
                openers.pop_back();
            } else if (rule->kind == RULE_PUSH) {
                frames.push_back({static_cast<uint16_t>(rule->target), 0});
                openers.push_back(captured);
            } else if (rule->kind == RULE_DEFER) {
                deferred.emplace_back(rule->target, captured);
            }
            pos = found.end;
        }
        while (!continued && frames.size() > 1 && syn_.contexts[frames.back().context].line) {
            frames.pop_back();
            openers.pop_back();
        }
        // Pushed last to first, so that the first one opened ends up on top. For "cat <<A <<B" the
        // frames become code, B, A, and A is closed before B. Doing this after the line contexts
        // are closed makes the documents start on the next line.
        for (size_t i = deferred.size(); i-- > 0;) {
            frames.push_back({static_cast<uint16_t>(deferred[i].first), 0});
            openers.push_back(deferred[i].second);
        }
        return out;
    }

private:
    void gap(const SyntaxContext& ctx, std::string& out, std::string_view text, size_t a, size_t b,
             const std::string& opener) {
        for (size_t i = a; i < b; ++i)
            out[i] = CLASS_LETTERS[ctx.cls];
        for (size_t pos = a; pos < b;) {
            size_t best = b;
            const SyntaxRule* rule = nullptr;
            RegexMatch found;
            for (const SyntaxRule& r : ctx.tokens) {
                // The text is cut off at b, so neither a token nor its lookahead can reach into
                // the rule's match. REGEX_NOTEOL keeps $ from matching at b when that is not the
                // true end of the line.
                RegexMatch m = compiled(tokenpattern(r), opener)
                                   .match(text.data(), b, pos, b < text.size() ? REGEX_NOTEOL : 0);
                if (m.found && m.start < best) {
                    best = m.start;
                    rule = &r;
                    found = m;
                }
            }
            if (rule == nullptr)
                break;
            for (size_t i = found.start; i < found.end; ++i)
                out[i] = CLASS_LETTERS[rule->cls];
            pos = found.end;
        }
    }

    const Regex& compiled(const std::string& pattern, const std::string& opener) {
        std::string p;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pattern.compare(i, 2, "%1") == 0) {
                p += regexquote(opener);
                ++i;
            } else {
                p += pattern[i];
            }
        }
        // The key is the pattern after %1 is filled in, so here-documents with different end words
        // get a Regex each. A new entry is empty, fails ok() and is compiled on first use.
        Regex& r = cache_[p];
        std::string error;
        if (!r.ok()) {
            EXPECT_TRUE(r.compile(p, error)) << error;
        }
        return r;
    }

    const Syntax& syn_;
    std::map<std::string, Regex> cache_;
};

TEST_F(EngineTest, AgreesWithRulesTriedOneByOne) {
    // Pieces are joined without separators, so they also form near misses: "else" and "x" give
    // elsex, which fails as a keyword but has its first four bytes taken by the later token
    // \belse.
    const std::vector<std::string> pieces = {"/*", "*/", "//", "\"", "\\", "\\\"", "R\"", "R\"ab(", ")ab\"", ")\"",
                                             "<<", "<<E", "E", "#", " ", "\t", "if", "else", "x", "12", "=", "(",
                                             ")", "ab", "\n", "int", "@list", "f (", "2(", "in", "else", ";", ";;", "$a", "\xc3\xa9"};
    // The fixed seed gives the same 1800 lines, 300 rounds of 6, on each run, so a failing round
    // can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        Oracle oracle(toy);
        std::vector<SyntaxFrame> frames{{0, 0}};
        std::vector<std::string> openers{""};
        SyntaxState state = SYNTAX_START;
        for (int l = 0; l < 6; ++l) {
            std::string line;
            for (int n = static_cast<int>(rng() % 12); n > 0; --n)
                line += pieces[rng() % pieces.size()];
            // classes moves state on to the end of the line, so the old value is kept for lineend,
            // which must reach the same state by itself.
            SyntaxState before = state;
            std::string got = classes(toy, state, line);
            std::string want = oracle.colour(frames, openers, line);
            ASSERT_EQ(got, want) << "line \"" << line << "\" in round " << round;
            ASSERT_EQ(lineend(toy, before, line), state) << "line \"" << line << "\"";
            std::vector<std::string> names;
            for (SyntaxFrame f : frames)
                names.push_back(toy.contexts[f.context].name);
            // Names are compared from the outermost context inwards. These checks are ASSERTs
            // because both sides carry their state into the next line, and after one mismatch the
            // later ones would say nothing new.
            ASSERT_EQ(statecontexts(toy, state), names) << "line \"" << line << "\"";
        }
    }
}

TEST_F(EngineTest, LongLineColouredAsFarAsAsked) {
    std::string line = "if \"";
    for (int i = 0; i < 200000; ++i)
        line += "ab /* ";
    line += "\" 1";
    std::vector<ClassSpan> part;
    bool whole = true;
    colourline(toy, SYNTAX_START, line, 0, 100, part, &whole);
    EXPECT_FALSE(whole);
    ASSERT_FALSE(part.empty());
    // The line has 1200007 bytes and the string runs from byte 3 to byte 1200004. The scan may
    // overshoot the 100 bytes asked for, but by no more than SCAN_WINDOW.
    EXPECT_LE(part.back().end, 100 + SCAN_WINDOW);
    // What it gives is what colouring the whole line gives there.
    std::vector<ClassSpan> all;
    SyntaxState end = colourline(toy, SYNTAX_START, line, 0, line.size(), all, &whole);
    EXPECT_TRUE(whole);
    EXPECT_EQ(end, SYNTAX_START);
    EXPECT_EQ(all.back().cls, SYN_NUMBER);
    // The ends are left out of the comparison because the last span of part may be cut short where
    // the scan stopped.
    for (size_t i = 0; i < part.size(); ++i) {
        EXPECT_EQ(part[i].start, all[i].start);
        EXPECT_EQ(part[i].cls, all[i].cls);
    }
    // A piece from far into the line.
    std::vector<ClassSpan> far;
    colourline(toy, SYNTAX_START, line, 600000, 600100, far);
    ASSERT_FALSE(far.empty());
    // The string began long before, so its span is clipped to the start of the range asked for.
    EXPECT_EQ(far.front().start, 600000u);
    EXPECT_EQ(far.front().cls, SYN_STRING);
}

TEST(EngineLimits, EmptyMatchesAndRunawayPatternsEnd) {
    // Empty matches that open and close a context for ever, one that
    // changes nothing, and a pattern that backtracks without end on a run
    // of a's: the line is still coloured, its rules giving way in turn.
    Syntax syn;
    makesyntax(syn, R"(
context a
  push keyword b (?=x)
  match comment y*
  match error (a+)+$
context b string
  pop keyword (?=x)
)");
    SyntaxState s = SYNTAX_START;
    // The ! keeps $ from matching after the 30 a's, which (a+)+ can split in 2^29 ways from the
    // first a alone. The x, the a's and the ! must stay plain and the y must still become a
    // comment, 33 letters in all.
    EXPECT_EQ(classes(syn, s, "xy" + std::string(30, 'a') + "!"), " c" + std::string(31, ' '));
    EXPECT_EQ(s, SYNTAX_START);
}

TEST(SyntaxReader, FaultsNamedWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"match comment x", "test.syntax line 1: a rule before any context"},
        {"context a\nmatch nosuch x", "test.syntax line 2: unknown class \"nosuch\""},
        {"context a\npush string b \"", "test.syntax line 2: no context \"b\""},
        {"context a\ncontext a", "test.syntax line 2: context \"a\" defined twice"},
        {"context a\nmatch comment", "test.syntax line 2: a rule needs a pattern"},
        {"context a\nkeywords type", "test.syntax line 2: keywords need words"},
        {"context a\nmatch comment \\Gx", "test.syntax line 2: \\G is not supported"},
        {"context a\nmatch comment (?x)a b", "test.syntax line 2: the x option is not supported"},
        {"context a\nframble", "test.syntax line 2: unknown word \"framble\""},
        {"files *.c", "test.syntax: no context"},
    };
    for (auto [text, want] : cases) {
        Syntax syn;
        std::string error;
        EXPECT_FALSE(readsyntax(text, "test", "test.syntax", syn, error)) << text;
        EXPECT_EQ(error, want) << text;
    }
    Syntax syn;
    std::string error;
    ASSERT_TRUE(readsyntax("context a\n\n# note\nmatch comment (a", "test", "test.syntax", syn, error));
    EXPECT_FALSE(syntaxcompile(syn, error));
    // Just the start of the message is compared, as the rest describes the regex error itself.
    EXPECT_EQ(error.rfind("test.syntax line 4: ", 0), 0u) << error;
}

}  // namespace
