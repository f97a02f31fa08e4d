/*
 * Measures text in display columns and turns it into a form for raw terminal output. The column
 * functions walk a text character by character, adding up widths from charshape and the header's
 * inline helpers. The visible functions count bytes written instead, and do not ask wcwidth.
 */
#include "text/column.h"

#include <wchar.h>

#include "core.h"

// Whether the character before text[off] is one a mark is drawn with.
static bool hasbase(std::string_view text, size_t off) { return off > 0 && takesmarks(charat(text, prevchar(text, off))); }

CharShape charshape(std::string_view text, size_t off) {
    if (!utf8mode) {
        int c = static_cast<unsigned char>(text[off]);
        return c < 0xA0 ? CharShape{FORM_ESCAPED, 1, ESCAPE_COLS} : CharShape{FORM_GLYPH, 1, 1};
    }
    TextChar ch = utf8decode(text, off);
    // A byte from 0x80 up that decodes to length 1 is a stray one, so it is escaped without asking
    // wcwidth.
    int w = ch.len == 1 ? -1 : wcwidth(static_cast<wchar_t>(ch.code));
    if (w < 0)
        return {FORM_ESCAPED, ch.len, ESCAPE_COLS * ch.len};
    if (w > 0)
        return {FORM_GLYPH, ch.len, w};
    return hasbase(text, off) ? CharShape{FORM_MARK, ch.len, 0} : CharShape{FORM_ALONE, ch.len, 1};
}

int linecol(std::string_view text, size_t off) {
    int col = 0;
    // A tab's width depends on where it starts, so the walk begins at column 0: after one letter,
    // a tab goes from 1 to 8.
    for (size_t i = 0; i < off; i = nextchar(text, i))
        col = nextcol(text, i, col);
    return col;
}

size_t colcut(std::string_view text, int col) {
    int end = 0;
    for (size_t off = 0; off < text.size(); off = nextchar(text, off)) {
        // For "ab", a tab and "c" with col 5, the ends are 1, 2 and 8, so the cut is at offset 2.
        // A mark of no width after the last character that fits stays with it.
        end = nextcol(text, off, end);
        if (end > col)
            return off;
    }
    return text.size();
}

int textcols(std::string_view text) {
    int cols = 0;
    for (size_t off = 0; off < text.size(); off = nextchar(text, off))
        cols += charwidth(text, off);
    return cols;
}

int visiblechar(std::string_view text, size_t& off, char* out) {
    auto c = static_cast<unsigned char>(text[off]);
    if (iscontrol(c)) {
        out[0] = '^';
        out[1] = static_cast<char>(ctrlchar(c));
        ++off;
        return 2;
    }
    TextChar ch = utf8mode ? utf8decode(text, off) : TextChar{c, 1};
    bool shown = c < 0x80 || (ch.code >= 0xA0 && (utf8mode ? ch.len > 1 : true));
    // In UTF-8 mode a C1 control is two bytes long and fills 8 bytes of out, which is VISIBLE_MAX.
    for (int i = 0; i < ch.len && !shown; ++i)
        escapebyte(static_cast<unsigned char>(text[off + static_cast<size_t>(i)]), out + i * ESCAPE_COLS);
    if (shown)
        text.copy(out, static_cast<size_t>(ch.len), off);
    off += static_cast<size_t>(ch.len);
    return shown ? ch.len : ch.len * ESCAPE_COLS;
}

std::string visibletext(std::string_view text) {
    std::string out;
    char shown[VISIBLE_MAX];
    for (size_t off = 0; off < text.size();)
        out.append(shown, static_cast<size_t>(visiblechar(text, off, shown)));
    return out;
}

void escapebyte(unsigned char c, char* out) {
    out[0] = '\\';
    out[1] = static_cast<char>('0' + (c >> 6));
    out[2] = static_cast<char>('0' + (c >> 3 & 7));
    out[3] = static_cast<char>('0' + (c & 7));
}
