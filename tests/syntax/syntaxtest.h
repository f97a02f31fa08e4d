// Helpers of the syntax tests: definitions made from text, and lines
// coloured into one letter per byte.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "syntax/synread.h"
#include "syntax/syntax.h"

// The letter of each class in a coloured line: a blank for normal text.
constexpr char CLASS_LETTERS[] = " csnktfpCoe";
static_assert(sizeof CLASS_LETTERS - 1 == NUM_SYNTAX_CLASSES);

// Reads and compiles a definition; the test fails when it has faults.
inline void makesyntax(Syntax& syn, std::string_view text) {
    std::string error;
    ASSERT_TRUE(readsyntax(text, "test", "test.syntax", syn, error)) << error;
    ASSERT_TRUE(syntaxcompile(syn, error)) << error;
}

// The line's classes, one letter a byte, from `state`, which becomes the
// state after the line.
inline std::string classes(Syntax& syn, SyntaxState& state, std::string_view line) {
    std::string out(line.size(), CLASS_LETTERS[SYN_NORMAL]);
    std::vector<ClassSpan> spans;
    state = colourline(syn, state, line, 0, line.size(), spans);
    for (const ClassSpan& s : spans)
        for (size_t i = s.start; i < s.end; ++i)
            out[i] = CLASS_LETTERS[s.cls];
    return out;
}

// The classes of several lines, each line's letters on a line of its own.
inline std::string classes(Syntax& syn, const std::vector<std::string>& lines) {
    SyntaxState state = SYNTAX_START;
    std::string out;
    for (const std::string& line : lines)
        out += classes(syn, state, line) + "\n";
    return out;
}
