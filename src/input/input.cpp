#include "input/input.h"

#include <algorithm>

#include "input/complete.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/column.h"
#include "text/utf8.h"

int mlyesno(std::string_view question) {
    constexpr std::string_view ask = " [y/n]? ";
    std::string prompt(question.substr(0, STRING_SIZE - 1 - ask.size()));
    prompt += ask;
    for (;;) {
        mlwrite(prompt);
        int c = tgetc();
        if (c == ectoc(abortc))
            return STATUS_ABORT;
        if (c == 'y' || c == 'Y')
            return STATUS_TRUE;
        if (c == 'n' || c == 'N')
            return STATUS_FALSE;
    }
}

std::string echoform(std::string_view ch) {
    int c = static_cast<unsigned char>(ch[0]);
    if (c == '\n')
        return "<NL>";
    if (iscontrol(c))
        return {'^', static_cast<char>(ctrlchar(c))};
    return std::string(ch);
}

// Removes the last character of a reply (all its bytes) and its echo; the
// message line takes back the columns of the echo, as far as it showed
// them.
static void unechoreplychar(std::string& buf) {
    size_t last = prevchar(buf, buf.size());
    mlunputc(textcols(echoform(std::string_view(buf).substr(last))));
    buf.resize(last);
}

// Appends a character (its bytes) to a reply and echoes it; one that does
// not fit whole is dropped, and the result is false.
static bool addreplychar(std::string& buf, int size, std::string_view ch) {
    if (buf.size() + ch.size() >= static_cast<size_t>(size))
        return false;
    buf += ch;
    mlputs(echoform(ch));
    return true;
}

// Adds the characters of a paste to a reply, as far as they fit.
static void addreplytext(std::string& buf, int size, std::string_view text) {
    for (size_t off = 0, next; off < text.size(); off = next) {
        next = nextchar(text, off);
        if (!addreplychar(buf, size, text.substr(off, next - off)))
            return;
    }
}

// Replaces what a reply holds with a text, as far as it fits, echo and
// all.
static void replacereply(std::string& buf, int size, std::string_view text) {
    while (!buf.empty())
        unechoreplychar(buf);
    addreplytext(buf, size, text);
}

// A tab in a prompt for a file, buffer or syntax name completes the reply: to the
// one name it may become, or as far as the names it may become agree;
// when they agree no further, a second tab in a row lists them, and each
// tab after it shows the next windowful of a long list.
static void completereply(ReplyKind kind, std::string& buf, int size, bool again) {
    Completion c = kind == REPLY_FILE     ? completefile(buf)
                   : kind == REPLY_BUFFER ? completebuffer(buf)
                                          : completenames(kind, buf);
    if (c.names.empty()) {
        term.beep();
    } else if (c.common.size() > buf.size()) {
        replacereply(buf, size, c.common);
    } else if (c.names.size() > 1 && (!again || !showcompletions(c.names))) {
        term.beep();
    }
}

// Up and down step through the replies given before to prompts of the
// kind, replacing what is typed.
static void stepreply(HistoryStep& history, bool older, std::string& buf, int size) {
    if (const std::string* text = history.step(older, buf))
        replacereply(buf, size, *text);
    else
        term.beep();
}

// The list of completions goes when the prompt ends, however it ends.
struct CompletionsShown {
    ~CompletionsShown() { hidecompletions(); }
};

// A paste goes into the reply as it stands, up to the reply's size; a
// special key has no place in it but the up and down arrows of a prompt
// with a history, and the mouse does nothing here. A reply is remembered
// in the history of its kind; in a file name a leading "~/" is the home
// directory.
int getstring(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind) {
    mlwrite(prompt);
    buf.clear();
    bool quoted = false;
    bool tabbed = false;  // the key before was a tab that completed
    HistoryStep history(kind);
    CompletionsShown listed;
    for (;;) {
        KeyEvent ev = get1event(quoted);
        int key = ev.code;
        bool again = tabbed;
        tabbed = false;
        if (key == KEY_PASTE) {
            addreplytext(buf, size, ev.text);
            term.flush();
            quoted = false;
            continue;
        }
        if (key == KEY_POINTER)
            continue;
        if ((key == (KEY_FN | 'A') || key == (KEY_FN | 'B')) && kind != REPLY_PLAIN) {
            stepreply(history, key == (KEY_FN | 'A'), buf, size);
            term.flush();
            continue;
        }
        if (key & KEY_FN) {
            term.beep();
            term.flush();
            quoted = false;
            continue;
        }
        if (key == (KEY_CTRL | 'M'))
            key = KEY_CTRL | 'J';
        if (key == eolchar && !quoted) {
            mlwrite("");
            term.flush();
            if (buf.empty())
                return STATUS_FALSE;
            historyadd(kind, buf);
            if (kind == REPLY_FILE)
                buf = expandhome(buf);
            return STATUS_TRUE;
        }
        int c = ectoc(key);
        if (!quoted) {
            if (c == ectoc(abortc)) {
                ctrlg(false, 0);
                term.flush();
                return STATUS_ABORT;
            }
            if (c == ctrlchar('?') || c == ctrlchar('H')) {
                if (!buf.empty())
                    unechoreplychar(buf);
                term.flush();
                continue;
            }
            if (c == ctrlchar('U')) {
                while (!buf.empty())
                    unechoreplychar(buf);
                term.flush();
                continue;
            }
            if (c == quotec) {
                quoted = true;
                continue;
            }
            if (c == '\t' && completes(kind)) {
                completereply(kind, buf, size, again);
                tabbed = true;
                term.flush();
                continue;
            }
        }
        quoted = false;
        addreplychar(buf, size, keytext(c));
        term.flush();
    }
}

int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar, ReplyKind kind) {
    return nextarg(prompt, buf, size, eolchar, kind);
}

int mlreply(std::string_view prompt, std::string& buf, int size, ReplyKind kind) {
    return mlreplyt(prompt, buf, size, ctoec('\n'), kind);
}

static bool startswith(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// Completes a typed command name on a space. Returns the command when the
// name became unique, else null (the name may have been extended).
static CommandFn complete(std::string& name) {
    const CommandName* found = names;
    while (found->name != nullptr && !startswith(found->name, name))
        ++found;
    if (found->name == nullptr) {
        term.beep();
        return nullptr;
    }
    const CommandName* after = found + 1;
    if (after->name == nullptr || !startswith(after->name, name)) {
        mlputs(found->name + name.size());
        name = found->name;
        return found->function;
    }
    const CommandName* last = after;
    while ((last + 1)->name != nullptr && startswith((last + 1)->name, name))
        ++last;
    std::string_view full = found->name;
    for (size_t pos = name.size(); pos < full.size(); ++pos) {
        for (const CommandName* cp = found + 1; cp <= last; ++cp)
            if (std::string_view(cp->name).size() <= pos || cp->name[pos] != full[pos])
                return nullptr;
        name += full[pos];
        mlputs(full.substr(pos, 1));
    }
    return nullptr;
}

// The up and down arrows step through the names given before.
CommandFn getname() {
    std::string name;
    if (clexec)
        return macarg(name) == STATUS_TRUE ? fncmatch(name) : nullptr;
    HistoryStep history(REPLY_COMMAND_NAME);
    for (;;) {
        int c = tgetc();
        CommandFn fn = nullptr;
        if (c == ctrlchar('M')) {
            fn = fncmatch(name);
            if (fn == nullptr)
                return nullptr;
        } else if (c == ectoc(abortc)) {
            ctrlg(false, 0);
            term.flush();
            return nullptr;
        } else if (c == ctrlchar('?') || c == ctrlchar('H') || c == ctrlchar('U')) {
            do {
                if (name.empty())
                    break;
                unechoreplychar(name);
            } while (c == ctrlchar('U'));
        } else if (c == (KEY_FN | 'A') || c == (KEY_FN | 'B')) {
            stepreply(history, c == (KEY_FN | 'A'), name, STRING_SIZE);
        } else if (c == ' ') {
            fn = complete(name);
        } else if (c > ' ' && (c <= 0xFF || ischarkey(c))) {
            addreplychar(name, STRING_SIZE, keytext(c));
        }
        term.flush();
        if (fn != nullptr) {
            historyadd(REPLY_COMMAND_NAME, name);
            return fn;
        }
    }
}
