#include "input/keyread.h"

#include <algorithm>
#include <deque>

#include "core.h"
#include "input/keyseq.h"
#include "screen/tcap.h"

namespace {

constexpr int ESC = 0x1B;

std::deque<int> pending;  // bytes taken from the terminal that are no key yet
std::string paste;        // the text of the last paste

int nextbyte() {
    if (pending.empty())
        return term.getchar();
    int c = pending.front();
    pending.pop_front();
    return c;
}

bool byteready(int ms) { return !pending.empty() || term.ready(ms); }

bool pasteended() {
    return paste.size() >= PASTE_END.size() && std::string_view(paste).substr(paste.size() - PASTE_END.size()) == PASTE_END;
}

// A carriage return, a line feed and the pair of them are each one line
// break, kept as a newline.
std::string newlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

// Reads a paste's text up to the bytes that end it.
void readpaste() {
    paste.clear();
    while (!pasteended())
        paste += static_cast<char>(nextbyte());
    paste.resize(paste.size() - PASTE_END.size());
    paste = newlines(paste);
}

void unread(int c) { pending.push_front(c); }

}  // namespace

// An escape starts a sequence when '[' or 'O' follows at once; an escape
// with nothing after it is the escape key.
int readkey() {
    int c = nextbyte();
    if (c != ESC || !byteready(ESCAPE_WAIT_MS))
        return c;
    int next = nextbyte();
    if (next != '[' && next != 'O') {
        unread(next);
        return c;
    }
    int key = readseq(next, nextbyte, unread);
    if (key == KEY_PASTE)
        readpaste();
    return key;
}

bool keyswaiting() { return !pending.empty(); }

const std::string& pastetext() { return paste; }

void setpastetext(std::string text) { paste = std::move(text); }

bool takeabort(int c) {
    while (term.ready(0))
        pending.push_back(term.getchar());
    auto at = std::find(pending.begin(), pending.end(), c);
    if (at == pending.end())
        return false;
    pending.erase(pending.begin(), at + 1);
    return true;
}
