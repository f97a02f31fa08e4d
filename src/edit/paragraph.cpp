#include "edit/paragraph.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "edit/basic.h"
#include "edit/random.h"
#include "screen/display.h"
#include "text/column.h"
#include "text/line.h"

namespace {

// Whether a line is blank: empty or only spaces and tabs. The end of the
// buffer counts as one.
bool blankline(const Line* lp) {
    if (lp == curbp->header)
        return true;
    for (int i = 0; i < lp->used; ++i)
        if (!iswhite(lgetc(lp, i)))
            return false;
    return true;
}

void setdot(Line* lp, int off) {
    curwp->dot_line = lp;
    curwp->dot_offset = off;
    curwp->flags |= WIN_MOVE;
}

// The spaces and tabs a line begins with.
std::string_view indentation(const Line* lp) {
    std::string_view text = ltext(lp);
    size_t n = 0;
    while (n < text.size() && iswhite(static_cast<unsigned char>(text[n])))
        ++n;
    return text.substr(0, n);
}

// A paragraph's words, split at spaces, tabs and line breaks.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    constexpr std::string_view BLANKS = " \t\n";
    for (size_t at = text.find_first_not_of(BLANKS); at != std::string_view::npos;) {
        size_t end = std::min(text.find_first_of(BLANKS, at), text.size());
        out.push_back(text.substr(at, end - at));
        at = text.find_first_not_of(BLANKS, end);
    }
    return out;
}

// Where dot stands among the words: the word that holds it or that it
// ends, or the next one when it stands among blanks, and its offset in
// that word.
struct WordSpot {
    size_t word = 0;    // the word's index; the number of words: after the last
    size_t offset = 0;  // dot's byte offset in that word
};

WordSpot wordspot(std::string_view text, const std::vector<std::string_view>& list, size_t dot) {
    for (size_t i = 0; i < list.size(); ++i) {
        size_t start = static_cast<size_t>(list[i].data() - text.data());
        if (dot <= start + list[i].size())
            return {i, dot > start ? dot - start : 0};
    }
    return {list.size(), 0};
}

// A filled paragraph's text and where each of its words begins in it.
struct Filled {
    std::string text;             // the lines, a newline between two
    std::vector<size_t> starts;   // where each word begins in it
};

// The words, one blank between two, as many on each line as keep it
// within the fill column in display columns (a longer word stands alone);
// the first line starts with `first`, the others with `rest`.
Filled fillwords(const std::vector<std::string_view>& list, std::string_view first, std::string_view rest) {
    Filled out;
    int restcols = linecol(rest, rest.size());
    int col = 0;
    for (std::string_view word : list) {
        int cols = textcols(word);
        if (out.starts.empty()) {
            out.text = first;
            col = linecol(first, first.size()) + cols;
        } else if (col + 1 + cols <= fillcol) {
            out.text += ' ';
            col += 1 + cols;
        } else {
            out.text += '\n';
            out.text += rest;
            col = restcols + cols;
        }
        out.starts.push_back(out.text.size());
        out.text += word;
    }
    return out;
}

// The bytes from the start of line `first` to dot, a line break counting
// one; dot is on `first` or a line after it.
size_t bytesto(const Line* first) {
    size_t n = 0;
    for (const Line* lp = first; lp != curwp->dot_line; lp = lp->next)
        n += static_cast<size_t>(lp->used) + 1;
    return n + static_cast<size_t>(curwp->dot_offset);
}

}  // namespace

int forwpara(int f, int n) {
    if (n < 0)
        return backpara(f, negcount(n));
    Line* header = curbp->header;
    while (n-- > 0) {
        Line* lp = curwp->dot_line;
        while (lp != header && blankline(lp))
            lp = lp->next;
        while (lp != header && !blankline(lp))
            lp = lp->next;
        if (lp != header) {
            setdot(lp, 0);
            continue;
        }
        Line* last = header->prev;
        if (curwp->dot_line == header || (curwp->dot_line == last && curwp->dot_offset == last->used))
            return STATUS_FALSE;
        setdot(last, last->used);
    }
    return STATUS_TRUE;
}

int backpara(int f, int n) {
    if (n < 0)
        return forwpara(f, negcount(n));
    Line* first = curbp->header->next;
    while (n-- > 0) {
        Line* lp = curwp->dot_line;
        if (lp == first && curwp->dot_offset == 0)
            return STATUS_FALSE;
        while (lp != first && blankline(lp))
            lp = lp->prev;
        while (lp != first && !blankline(lp))
            lp = lp->prev;
        setdot(lp, 0);
    }
    return STATUS_TRUE;
}

// The paragraph's text is replaced by its filled form in one change of the
// command; dot stays with the character it was on (on a blank line before
// the paragraph, it goes to the paragraph's first word).
int fillpara(int, int) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    Line* header = curbp->header;
    Line* lp = curwp->dot_line;
    bool dotinside = !blankline(lp);
    while (lp != header && blankline(lp))
        lp = lp->next;
    if (lp == header)
        return STATUS_TRUE;
    Line* first = lp;
    while (first->prev != header && !blankline(first->prev))
        first = first->prev;
    Line* last = lp;
    while (last->next != header && !blankline(last->next))
        last = last->next;
    std::string old = linestext(first, last->next);
    old.pop_back();
    std::vector<std::string_view> list = words(old);
    WordSpot spot = dotinside ? wordspot(old, list, bytesto(first)) : WordSpot{};
    Filled filled = fillwords(list, indentation(first), indentation(first == last ? first : first->next));
    if (filled.text == old)
        return STATUS_TRUE;
    size_t dot = spot.word < list.size() ? filled.starts[spot.word] + spot.offset : filled.text.size();
    setdot(first, 0);
    if (ldelete(static_cast<long>(old.size()), false) != STATUS_TRUE || linsertstr(filled.text) != STATUS_TRUE)
        return STATUS_FALSE;
    lbackbytes(static_cast<long>(filled.text.size() - dot));
    return STATUS_TRUE;
}
