#include "input/keyread.h"

#include <string_view>

#include "core.h"
#include "input/keyseq.h"
#include "screen/tcap.h"

namespace {

constexpr int ESC = 0x1B;

// Bytes taken from the terminal that are no key yet: held[next] on.
std::string held;
size_t next = 0;
std::string paste;  // the text of the last paste

bool holding() { return next < held.size(); }

// Takes the bytes that wait on the terminal, at least one (waiting for it).
void fill() {
    if (!holding()) {
        held.clear();
        next = 0;
    }
    unsigned char block[4096];
    int n = term.getblock(block, sizeof block);
    held.append(reinterpret_cast<const char*>(block), static_cast<size_t>(n));
}

int nextbyte() {
    if (!holding())
        fill();
    return static_cast<unsigned char>(held[next++]);
}

// Puts back the byte just read.
void unread(int c) {
    if (next > 0)
        held[--next] = static_cast<char>(c);
    else
        held.insert(held.begin(), static_cast<char>(c));
}

bool byteready(int ms) { return holding() || term.ready(ms); }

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

// Reads a paste's text up to the bytes that end it, a block at a time; the
// bytes after them stay held as keys.
void readpaste() {
    std::string text;
    for (;;) {
        if (!holding())
            fill();
        size_t from = text.size() < PASTE_END.size() ? 0 : text.size() - PASTE_END.size() + 1;
        text.append(held, next, std::string::npos);
        next = held.size();
        size_t end = text.find(PASTE_END, from);
        if (end != std::string::npos) {
            held.assign(text, end + PASTE_END.size(), std::string::npos);
            next = 0;
            text.resize(end);
            break;
        }
    }
    paste = newlines(text);
}

}  // namespace

// An escape starts a sequence when '[' or 'O' follows at once; an escape
// with nothing after it is the escape key. Every other byte is a key of its
// own; in a UTF-8 locale the bytes of one character would be read here
// into one key (core.h says how a character above 0xFF is coded).
int readkey() {
    int c = nextbyte();
    if (c != ESC || !byteready(ESCAPE_WAIT_MS))
        return c;
    int after = nextbyte();
    if (after != '[' && after != 'O') {
        unread(after);
        return c;
    }
    int key = readseq(after, nextbyte, unread);
    if (key == KEY_PASTE)
        readpaste();
    return key;
}

bool keyswaiting() { return holding(); }

void takerun(std::string& run, const std::bitset<256>& chars) {
    while (byteready(0)) {
        int c = nextbyte();
        if (!chars[static_cast<size_t>(c)]) {
            unread(c);
            return;
        }
        run += static_cast<char>(c);
    }
}

const std::string& pastetext() { return paste; }

void setpastetext(std::string text) { paste = std::move(text); }

bool takeabort(int c) {
    if (c < 0 || c > 0xFF)
        return false;
    while (term.ready(0))
        fill();
    size_t at = held.find(static_cast<char>(c), next);
    if (at == std::string::npos)
        return false;
    next = at + 1;
    return true;
}
