#include "macro/exec.h"

#include "input/input.h"
#include "input/main.h"

int clexec = 0;
const char* execstr = nullptr;

// The character that "~" followed by c stands for.
static char tildechar(char c) {
    switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: return c;
    }
}

const char* token(const char* src, std::string& tok) {
    tok.clear();
    while (*src == ' ' || *src == '\t')
        ++src;
    bool quoted = false;
    while (*src != '\0') {
        if (*src == '~') {
            if (*++src == '\0')
                break;
            tok += tildechar(*src++);
            continue;
        }
        if (!quoted && (*src == ' ' || *src == '\t'))
            break;
        if (*src == '"') {
            if (quoted)
                break;
            quoted = true;
        }
        tok += *src++;
    }
    if (*src != '\0')
        ++src;
    return src;
}

int nextarg(std::string_view prompt, std::string& buf, int size, int eolchar) {
    if (!clexec)
        return getstring(prompt, buf, size, eolchar);
    execstr = token(execstr, buf);
    if (!buf.empty() && buf[0] == '"')
        buf.erase(0, 1);
    return STATUS_TRUE;
}

int macarg(std::string& buf) {
    int saved = clexec;
    clexec = 1;
    int status = nextarg("", buf, 128, ctoec('\n'));
    clexec = saved;
    return status;
}
