// The members of a character class of a magic pattern. A member of one
// byte (every member outside UTF-8 mode; in UTF-8 mode an ASCII character
// or a stray byte) is a bit of a byte set; in UTF-8 mode a longer
// character is a code point in a sorted list of ranges.
#pragma once

#include <bitset>
#include <string_view>
#include <vector>

#include "text/utf8.h"

struct CodeRange {
    int lo;  // the first code point
    int hi;  // the last code point, lo <= hi
};

struct CharClass {
    std::bitset<256> bytes;         // the members of one byte
    std::vector<CodeRange> ranges;  // the longer members: sorted, neither overlapping nor adjoining
};

// Adds a character to a class.
void addmember(CharClass& cls, TextChar ch);
// Adds the characters after `from` up to `to`, as a class's range "from-to"
// holds them beside `from`: byte values when both are bytes of their own,
// else code points (those below 0x80 as bytes). Nothing when `to` is not
// above `from`.
void addrange(CharClass& cls, TextChar from, TextChar to);
// Puts the ranges in order and joins those that meet; done once every
// member is in.
void sortranges(CharClass& cls);

// Whether a character is a member.
bool inclass(const CharClass& cls, TextChar ch);

// The class with each member's other case added: an ASCII letter's, and in
// UTF-8 mode that of a letter whose other case takes as many bytes.
CharClass withothercase(const CharClass& cls);

// The bytes a member's bytes may begin with, read in a direction: forward
// its first byte, in reverse its last.
std::bitset<256> edgebytes(const CharClass& cls, int direct);
// The bytes that are a member whole whatever follows: every member byte
// outside UTF-8 mode, the ASCII ones in UTF-8 mode (a byte from 0x80 up
// may be part of a longer character).
std::bitset<256> wholebytes(const CharClass& cls);

// The code point of the character at text[off] in upper (or lower) case
// where that takes as many bytes, else of the character itself.
int casecode(std::string_view text, size_t off, bool upper);
