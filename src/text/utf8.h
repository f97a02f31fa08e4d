// Characters of text. In a UTF-8 locale a character is a well-formed UTF-8
// sequence (2 to 4 bytes, no overlong form, no surrogate, at most
// U+10FFFF) or, where the bytes are not well formed, each stray byte on
// its own; in any other locale every byte is a character. Offsets stay
// byte offsets: these functions step over, decode, classify and change the
// case of the character that starts at an offset. An ASCII byte takes the
// inline path, so text that is mostly ASCII costs what bytes cost.
#pragma once

#include <cstddef>
#include <string_view>

extern bool utf8mode;  // the LC_CTYPE locale's character set is UTF-8

// Sets utf8mode from the character set of the LC_CTYPE locale in force
// (the program sets it from the environment at start).
void charinit();

// A character: its code point, or the value of a single byte (an ASCII
// character, a stray byte, or any byte outside UTF-8 mode); and its length.
struct TextChar {
    int code;  // code point or byte value
    int len;   // bytes, 1 to 4
};

// The bytes of the UTF-8 sequence that a byte starts, by that byte's form
// alone: 2 from 0xC0, 3 from 0xE0, 4 from 0xF0 to 0xF7, 1 for an ASCII,
// continuation or other byte. Whether they are well formed is for
// utf8decode to say.
inline int utf8length(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1; }

// Whether a byte continues a UTF-8 sequence (10xxxxxx).
inline bool utf8continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The UTF-8 sequence that starts at text[off], whatever the mode: a
// well-formed one, or the byte there alone (len 1).
TextChar utf8decode(std::string_view text, size_t off);
// The start of the UTF-8 character that holds text[off - 1] (off > 0).
size_t utf8before(std::string_view text, size_t off);
// Writes the UTF-8 form of a code point to out (room for 4 bytes); returns
// its length.
int utf8encode(int code, char* out);

// Whether a byte is a character by itself, with no decoding to do.
inline bool singlebyte(unsigned char c) { return c < 0x80 || !utf8mode; }

// The character at text[off] (off < text.size()).
inline TextChar charat(std::string_view text, size_t off) {
    unsigned char c = static_cast<unsigned char>(text[off]);
    return singlebyte(c) ? TextChar{c, 1} : utf8decode(text, off);
}

// The offset just after the character at text[off].
inline size_t nextchar(std::string_view text, size_t off) {
    return singlebyte(static_cast<unsigned char>(text[off])) ? off + 1 : off + utf8decode(text, off).len;
}

// The offset of the character before offset off (off > 0).
inline size_t prevchar(std::string_view text, size_t off) {
    return singlebyte(static_cast<unsigned char>(text[off - 1])) ? off - 1 : utf8before(text, off);
}

// Whether a character is a combining mark: one beyond ASCII that takes no
// column of its own (wcwidth 0) in UTF-8 mode.
bool combiningmark(TextChar ch);
// Whether the combining marks after a character go with it: a character
// shown as itself (not a control character, a stray byte or one that
// cannot be shown). A mark with such a character before it is drawn with
// that character, and the two move, go and swap places together.
bool takesmarks(TextChar ch);

// The slow paths of nextcluster and prevcluster below: `next` is the
// offset after the character at off, `prev` the start of the character
// before the offset asked about, one beyond ASCII.
size_t clusterend(std::string_view text, size_t off, size_t next);
size_t clusterbefore(std::string_view text, size_t prev);

// The offset just after the character at text[off] and the combining
// marks that go with it. Only a byte from 0x80 up after the character can
// start a mark, so ASCII text takes the inline path.
inline size_t nextcluster(std::string_view text, size_t off) {
    size_t next = nextchar(text, off);
    if (next >= text.size() || singlebyte(static_cast<unsigned char>(text[next])))
        return next;
    return clusterend(text, off, next);
}

// The start of the character before offset off and of the marks after it
// up to off (off > 0).
inline size_t prevcluster(std::string_view text, size_t off) {
    size_t prev = prevchar(text, off);
    if (prev == 0 || singlebyte(static_cast<unsigned char>(text[prev])))
        return prev;
    return clusterbefore(text, prev);
}

// The start of the character that holds text[off]: off itself unless it
// stands inside a character (as where the lines joined held the two
// halves of one).
inline size_t charstart(std::string_view text, size_t off) {
    if (off >= text.size() || !utf8continuation(static_cast<unsigned char>(text[off])) || !utf8mode)
        return off;
    return utf8before(text, off + 1);
}

// The length of the longest start of text of at most max bytes that ends
// between characters: where a name is cut to its limit.
inline size_t charcut(std::string_view text, size_t max) { return max >= text.size() ? text.size() : charstart(text, max); }

// Whether a character beyond ASCII is a letter or a digit: in UTF-8 mode
// every character the locale holds for one (iswalnum).
bool widealnumchar(TextChar ch);

// Whether a character is a letter or a digit: the ASCII ones, and the
// others widealnumchar takes.
constexpr bool isalnumchar(TextChar ch) {
    int c = ch.code;
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return widealnumchar(ch);
}

// The character at text[off] in upper (or lower) case, when that differs
// and takes as many bytes: its bytes go to out (room for 4) and the result
// is their number; 0 when the character stays as it is. ASCII letters
// always change; other letters only in UTF-8 mode (towupper, towlower).
int recase(std::string_view text, size_t off, bool upper, char* out);
