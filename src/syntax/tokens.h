// The tokens of a context: what colours the text its rules leave. Keyword
// lists and calls are matched word by word, through a table of the words;
// the other tokens through their patterns, run together. The leftmost
// match wins, the earlier token on a tie, as if all were patterns.
#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "syntax/regex.h"
#include "syntax/syntax.h"

// A context's pattern with %1 made the text that opened it, literally, and
// %% a percent sign.
std::string expand(std::string_view pattern, std::string_view opener);

// Adds a piece of a line and its class to spans (none when null): text of
// no class gets no span, the part before `from` is left out, and a piece
// that goes on from the last one of its class joins it.
void addspan(std::vector<ClassSpan>* spans, size_t start, size_t end, SyntaxClass cls, size_t from);

class Tokens {
public:
    // Builds the tokens of a context opened by `opener`, words made of
    // the bytes `wordchar` marks; false with the pattern's error and *bad
    // the token whose pattern does not compile.
    bool build(const std::vector<SyntaxRule>& tokens, std::string_view opener, const unsigned char* wordchar,
               bool caseless, std::string& error, const SyntaxRule** bad);
    // Colours text[a, b): the tokens' classes where they match, `cls`
    // elsewhere.
    void colour(SyntaxClass cls, std::string_view text, size_t a, size_t b, std::vector<ClassSpan>* spans,
                size_t from) const;

private:
    struct Hit {
        size_t start = 0, end = 0;
        int token = -1;  // -1: none
    };
    Hit nextpattern(std::string_view text, size_t pos, size_t b) const;
    Hit nextword(std::string_view text, size_t pos, size_t limit, size_t b) const;
    int wordtoken(std::string_view word) const;
    bool isword(unsigned char c) const { return wordchar_[c] != 0; }

    Regex regex_;                          // the tokens with patterns, each alternative marking its token
    std::vector<const SyntaxRule*> tokens_;  // by number
    std::vector<std::string> storage_;     // the words of keyword lists, in lower case when caseless
    std::unordered_map<std::string_view, int> words_;  // each of them, to the first token that has it
    static constexpr size_t LENGTHS = 32;  // words this long at most are looked up
    std::bitset<256> firstbytes_[LENGTHS + 1];  // by length, the first bytes of those words
    int calls_ = -1;                       // the first calls token; -1 for none
    const unsigned char* wordchar_ = nullptr;  // the bytes of a word
    bool caseless_ = false;                // words compare in lower case
};
