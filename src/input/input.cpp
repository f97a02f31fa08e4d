#include "input/input.h"

#include <algorithm>

#include "input/main.h"
#include "input/names.h"
#include "macro/exec.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/column.h"

void outstring(std::string_view s) {
    for (unsigned char c : s)
        term.putchar(c);
}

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

// How a reply character is echoed: a newline as <NL>, other control
// characters as ^ and a letter.
static std::string echoform(int c) {
    if (c == '\n')
        return "<NL>";
    if (iscontrol(c))
        return {'^', static_cast<char>(ctrlchar(c))};
    return std::string(1, static_cast<char>(c));
}

// The echo of a reply on the message line. `end` is the column the echo
// would reach on a line without end; the message line shows it only up to
// mlend(), so erasing takes back just the columns that were written, and
// ttcol stays where the cursor is.
class ReplyEcho {
public:
    void put(std::string_view shown) {
        mlputs(shown);
        end_ += static_cast<int>(shown.size());
    }
    void erase(int width) {
        end_ -= width;
        for (int shown = std::min(end_, mlend()); ttcol > shown; --ttcol)
            outstring("\b \b");
    }

private:
    int end_ = ttcol;
};

// Removes the last character of a reply and its echo.
static void unechoreplychar(std::string& buf, ReplyEcho& echo) {
    echo.erase(static_cast<int>(echoform(static_cast<unsigned char>(buf.back())).size()));
    buf.pop_back();
}

int getstring(std::string_view prompt, std::string& buf, int size, int eolchar) {
    mlwrite(prompt);
    buf.clear();
    ReplyEcho echo;
    bool quoted = false;
    for (;;) {
        int key = get1key();
        if (key == (KEY_CTRL | 'M'))
            key = KEY_CTRL | 'J';
        if (key == eolchar && !quoted) {
            mlwrite("");
            term.flush();
            return buf.empty() ? STATUS_FALSE : STATUS_TRUE;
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
                    unechoreplychar(buf, echo);
                term.flush();
                continue;
            }
            if (c == ctrlchar('U')) {
                while (!buf.empty())
                    unechoreplychar(buf, echo);
                term.flush();
                continue;
            }
            if (c == quotec) {
                quoted = true;
                continue;
            }
        }
        quoted = false;
        if (static_cast<int>(buf.size()) < size - 1) {
            buf += static_cast<char>(c);
            echo.put(echoform(c));
            term.flush();
        }
    }
}

int mlreplyt(std::string_view prompt, std::string& buf, int size, int eolchar) {
    return nextarg(prompt, buf, size, eolchar);
}

int mlreply(std::string_view prompt, std::string& buf, int size) {
    return mlreplyt(prompt, buf, size, ctoec('\n'));
}

static bool startswith(std::string_view name, std::string_view prefix) {
    return name.substr(0, prefix.size()) == prefix;
}

// Completes a typed command name on a space. Returns the command when the
// name became unique, else null (the name may have been extended).
static CommandFn complete(std::string& name, ReplyEcho& echo) {
    const CommandName* found = names;
    while (found->name != nullptr && !startswith(found->name, name))
        ++found;
    if (found->name == nullptr) {
        term.beep();
        return nullptr;
    }
    const CommandName* after = found + 1;
    if (after->name == nullptr || !startswith(after->name, name)) {
        echo.put(found->name + name.size());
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
        echo.put(full.substr(pos, 1));
    }
    return nullptr;
}

CommandFn getname() {
    std::string name;
    if (clexec)
        return macarg(name) == STATUS_TRUE ? fncmatch(name) : nullptr;
    ReplyEcho echo;
    for (;;) {
        int c = tgetc();
        if (c == ctrlchar('M'))
            return fncmatch(name);
        if (c == ectoc(abortc)) {
            ctrlg(false, 0);
            term.flush();
            return nullptr;
        }
        if (c == ctrlchar('?') || c == ctrlchar('H') || c == ctrlchar('U')) {
            do {
                if (name.empty())
                    break;
                name.pop_back();
                echo.erase(1);
            } while (c == ctrlchar('U'));
            term.flush();
        } else if (c == ' ') {
            CommandFn fn = complete(name, echo);
            term.flush();
            if (fn != nullptr)
                return fn;
        } else if (c > ' ') {
            if (name.size() < STRING_SIZE - 1) {
                name += static_cast<char>(c);
                echo.put(name.substr(name.size() - 1));
            }
            term.flush();
        }
    }
}
