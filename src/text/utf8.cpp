#include "text/utf8.h"

#include <array>
#include <cstring>
#include <langinfo.h>
#include <wchar.h>
#include <wctype.h>

#include "core.h"

bool utf8mode = false;

namespace {

// The answers of iswalnum for the characters met last, by code point:
// typed and pasted text asks about every character it holds.
struct AlnumMemo {
    int code = -1;
    bool alnum = false;
};
std::array<AlnumMemo, 1024> alnummemo;

}  // namespace

void charinit() {
    utf8mode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    alnummemo.fill({});  // the locale may have changed
}

TextChar utf8decode(std::string_view text, size_t off) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + off;
    size_t left = text.size() - off;
    int c = s[0];
    TextChar stray{c, 1};
    if (c < 0xC2 || c > 0xF4)
        return stray;  // ASCII, a continuation byte, a lead that could only start an overlong form or pass U+10FFFF
    int len = utf8length(static_cast<unsigned char>(c));
    int code = c & (0x7F >> len);
    int lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c == 0xE0)
        lo = 0xA0;  // below: overlong
    else if (c == 0xED)
        hi = 0x9F;  // above: surrogates
    else if (c == 0xF0)
        lo = 0x90;  // below: overlong
    else if (c == 0xF4)
        hi = 0x8F;  // above: past U+10FFFF
    if (left < static_cast<size_t>(len) || s[1] < lo || s[1] > hi)
        return stray;
    code = code << 6 | (s[1] & 0x3F);
    for (int i = 2; i < len; ++i) {
        if (!utf8continuation(s[i]))
            return stray;
        code = code << 6 | (s[i] & 0x3F);
    }
    return {code, len};
}

// A character's lead byte is the nearest byte before it that is not a
// continuation byte, at most three bytes back; when the sequence that
// starts there does not reach text[off - 1], that byte is a stray one.
size_t utf8before(std::string_view text, size_t off) {
    size_t last = off - 1;
    size_t low = off >= 4 ? off - 4 : 0;
    for (size_t s = last + 1; s-- > low;) {
        if (!utf8continuation(static_cast<unsigned char>(text[s])))
            return s + utf8decode(text, s).len > last ? s : last;
    }
    return last;
}

int utf8encode(int code, char* out) {
    auto put = [out](int i, int v) { out[i] = static_cast<char>(v); };
    if (code < 0x80) {
        put(0, code);
        return 1;
    }
    if (code < 0x800) {
        put(0, 0xC0 | code >> 6);
        put(1, 0x80 | (code & 0x3F));
        return 2;
    }
    if (code < 0x10000) {
        put(0, 0xE0 | code >> 12);
        put(1, 0x80 | (code >> 6 & 0x3F));
        put(2, 0x80 | (code & 0x3F));
        return 3;
    }
    put(0, 0xF0 | code >> 18);
    put(1, 0x80 | (code >> 12 & 0x3F));
    put(2, 0x80 | (code >> 6 & 0x3F));
    put(3, 0x80 | (code & 0x3F));
    return 4;
}

bool combiningmark(TextChar ch) { return utf8mode && ch.len > 1 && wcwidth(static_cast<wchar_t>(ch.code)) == 0; }

bool takesmarks(TextChar ch) {
    if (ch.len == 1)
        return ch.code >= 0x20 && ch.code < 0x7F;
    return wcwidth(static_cast<wchar_t>(ch.code)) >= 0;
}

size_t clusterend(std::string_view text, size_t off, size_t next) {
    if (!takesmarks(charat(text, off)))
        return next;
    while (next < text.size()) {
        TextChar ch = charat(text, next);
        if (!combiningmark(ch))
            break;
        next += static_cast<size_t>(ch.len);
    }
    return next;
}

size_t clusterbefore(std::string_view text, size_t prev) {
    while (prev > 0 && combiningmark(charat(text, prev))) {
        size_t before = prevchar(text, prev);
        if (!takesmarks(charat(text, before)))
            break;
        prev = before;
    }
    return prev;
}

bool widealnumchar(TextChar ch) {
    if (!utf8mode || ch.len <= 1)
        return false;
    AlnumMemo& m = alnummemo[static_cast<size_t>(ch.code) % alnummemo.size()];
    if (m.code != ch.code)
        m = {ch.code, iswalnum(static_cast<wint_t>(ch.code)) != 0};
    return m.alnum;
}

int recase(std::string_view text, size_t off, bool upper, char* out) {
    TextChar ch = charat(text, off);
    if (ch.code < 0x80) {
        int d = upper ? upperc(ch.code) : lowerc(ch.code);
        out[0] = static_cast<char>(d);
        return d != ch.code ? 1 : 0;
    }
    if (!utf8mode || ch.len == 1)
        return 0;
    auto wc = static_cast<wint_t>(ch.code);
    int d = static_cast<int>(upper ? towupper(wc) : towlower(wc));
    char bytes[4];
    if (d == ch.code || utf8encode(d, bytes) != ch.len)
        return 0;
    std::memcpy(out, bytes, static_cast<size_t>(ch.len));
    return ch.len;
}
