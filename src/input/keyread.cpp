#include "input/keyread.h"

#include <array>
#include <cstring>
#include <string_view>

#include "core.h"
#include "input/idle.h"
#include "screen/tcap.h"
#include "text/utf8.h"

namespace {

constexpr int ESC = 0x1B;

// Bytes taken from the terminal that are no key yet: held[heldnext] on.
std::string held;
size_t heldnext = 0;
void (*focushook)(bool gained) = nullptr;  // hears the focus reports
bool quoting = false;  // bytes that are no character come as the first byte alone

bool holding() { return heldnext < held.size(); }

// Takes the bytes that wait on the terminal, at least one (waiting for it).
void fill() {
    if (!holding()) {
        held.clear();
        heldnext = 0;
    }
    unsigned char block[4096];
    int n = term.getblock(block, sizeof block);
    held.append(reinterpret_cast<const char*>(block), static_cast<size_t>(n));
}

int nextbyte() {
    if (!holding()) {
        waitinput(IDLE_OFF);
        fill();
    }
    return static_cast<unsigned char>(held[heldnext++]);
}

// Puts back the byte just read, which is still held before `heldnext`.
void unread(int) { --heldnext; }

bool byteready(int ms) { return holding() || term.ready(ms); }

// A carriage return, a line feed and the pair of them are each one line
// break, kept as a newline.
std::string unifybreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t from = 0; from < text.size();) {
        const void* cr = std::memchr(text.data() + from, '\r', text.size() - from);
        size_t at = cr == nullptr ? text.size() : static_cast<size_t>(static_cast<const char*>(cr) - text.data());
        out.append(text, from, at - from);
        if (at == text.size())
            break;
        out += '\n';
        from = at + 1 < text.size() && text[at + 1] == '\n' ? at + 2 : at + 1;
    }
    return out;
}

// Reads a paste's text up to the bytes that end it, a block at a time; the
// bytes after them stay held as keys. Its line breaks as the terminal sent
// them (a carriage return, a line feed or both) are each one newline.
void readpaste(KeyEvent& ev) {
    std::string text;
    for (;;) {
        if (!holding()) {
            if (!waitinput(PASTE_WAIT_MS)) {
                ev.unended = true;
                break;
            }
            fill();
        }
        size_t from = text.size() < PASTE_END.size() ? 0 : text.size() - PASTE_END.size() + 1;
        text.append(held, heldnext, std::string::npos);
        heldnext = held.size();
        size_t end = text.find(PASTE_END, from);
        if (end != std::string::npos) {
            held.assign(text, end + PASTE_END.size(), std::string::npos);
            heldnext = 0;
            text.resize(end);
            break;
        }
    }
    ev.text = unifybreaks(text);
}

// The key of the character that a byte from 0x80 up starts in a UTF-8
// locale: the bytes its form announces, as far as continuation bytes come
// (each waited for as long as the rest of an escape sequence), are one
// key. When they are no character (a stray byte, a sequence cut short, an
// overlong form, a surrogate, a code past U+10FFFF) they are KEY_UNKNOWN
// together, and a byte that cut them short is the next key; but a key read
// after a quote is the first byte alone, the others held as the next keys.
int readcharkey(int lead) {
    std::string bytes(1, static_cast<char>(lead));
    size_t want = utf8length(static_cast<unsigned char>(lead));
    while (bytes.size() < want && byteready(ESCAPE_WAIT_MS)) {
        int c = nextbyte();
        if (!utf8continuation(static_cast<unsigned char>(c))) {
            unread(c);
            break;
        }
        bytes += static_cast<char>(c);
    }
    TextChar ch = utf8decode(bytes, 0);
    if (ch.len > 1 && static_cast<size_t>(ch.len) == bytes.size())
        return charkey(ch.code);
    if (!quoting)
        return KEY_UNKNOWN;
    held.insert(heldnext, bytes, 1, std::string::npos);
    return lead;
}

}  // namespace

// An escape starts a sequence when '[' or 'O' follows at once; an escape
// with nothing after it is the escape key. In a UTF-8 locale a byte from
// 0x80 up starts a character. Every other byte is a key of its own.
static KeyEvent readone() {
    KeyEvent ev;
    int c = nextbyte();
    if (!singlebyte(static_cast<unsigned char>(c))) {
        ev.code = readcharkey(c);
        return ev;
    }
    ev.code = c;
    if (c != ESC || !byteready(ESCAPE_WAIT_MS))
        return ev;
    int after = nextbyte();
    if (after != '[' && after != 'O') {
        unread(after);
        return ev;
    }
    ev.code = readseq(after, nextbyte, unread, &ev.mouse);
    if (ev.code == KEY_PASTE)
        readpaste(ev);
    return ev;
}

// A focus report is no key: the hook hears of it, and the next key is read.
KeyEvent readkey() {
    for (;;) {
        KeyEvent ev = readone();
        if (ev.code != KEY_FOCUS_IN && ev.code != KEY_FOCUS_OUT)
            return ev;
        if (focushook != nullptr)
            focushook(ev.code == KEY_FOCUS_IN);
    }
}

void setfocushook(void (*hook)(bool gained)) { focushook = hook; }

bool keyswaiting() { return holding(); }

void quotebytes(bool on) { quoting = on; }

// The held bytes that join are taken as a block. A character whose bytes
// are not all held yet ends the run: readkey waits for the rest.
void takerun(std::string& run, const std::bitset<256>& chars, const std::function<bool(int key)>& joins) {
    std::array<bool, 256> joinsbyte;  // looked up for every byte of the run
    for (size_t b = 0; b < joinsbyte.size(); ++b)
        joinsbyte[b] = chars[b] && singlebyte(static_cast<unsigned char>(b));
    while (byteready(0)) {
        if (!holding())
            fill();
        size_t end = heldnext;
        while (end < held.size()) {
            auto b = static_cast<unsigned char>(held[end]);
            if (joinsbyte[b]) {
                ++end;
                continue;
            }
            if (singlebyte(b))
                break;
            int len;
            int key = textkey(held, end, &len);
            if (len == 1 || !joins(key))
                break;
            end += static_cast<size_t>(len);
        }
        run.append(held, heldnext, end - heldnext);
        heldnext = end;
        if (holding())
            return;
    }
}

std::string keytext(int key) {
    if (!ischarkey(key))
        return std::string(1, static_cast<char>(key));
    char bytes[4];
    return std::string(bytes, static_cast<size_t>(utf8encode(keychar(key), bytes)));
}

int textkey(std::string_view text, size_t off, int* len) {
    TextChar ch = charat(text, off);
    *len = ch.len;
    return ch.len > 1 ? charkey(ch.code) : static_cast<unsigned char>(text[off]);
}

bool takeabort(int c) {
    if (c < 0 || c > 0xFF)
        return false;
    while (term.ready(0))
        fill();
    size_t at = held.find(static_cast<char>(c), heldnext);
    if (at == std::string::npos)
        return false;
    heldnext = at + 1;
    return true;
}
