// The headless test fixture: a fresh editor on a scripted terminal. Each
// test runs in its own process (ctest runs them one by one), so the
// editor's globals start from their initial values every time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/scripted.h"

#include "core.h"

struct Buffer;
struct ScreenRow;

// Removes every binding of a command.
void unbindall(CommandFn fn);
// Replaces a buffer's text, one line per newline-separated piece ("" is an
// empty buffer, "a\n" two lines), and forgets its history; its saved dot
// goes to the first line.
void filltext(Buffer* bp, std::string_view text);

// The bytes the cells of a screen image's row send, across the columns in
// use: UTF-8 text as the terminal shows it.
std::string celltext(const ScreenRow& r);

// Gives the editor the character type of a locale (C.UTF-8 for UTF-8
// text) while it lives, then the C locale's again.
class CharLocale {
public:
    explicit CharLocale(const char* name);
    ~CharLocale();
    CharLocale(const CharLocale&) = delete;
    CharLocale& operator=(const CharLocale&) = delete;
};

// The key code of control-X for a letter X.
constexpr char ctl(char c) { return static_cast<char>(c & 0x1F); }

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { start(24, 80); }

    // Starts the editor on a terminal of the given size.
    void start(int lines, int cols, bool has_ce = true, bool has_so = true);
    // Queues characters as if typed.
    void type(std::string_view keys);
    // Queues a snapshot of the message line, taken when the keys before it
    // have been read.
    void snapshot() { scripted.keys.push_back(SNAPSHOT); }
    // Runs the command loop until every queued character is consumed, a
    // playing keyboard macro has handed out its last key and no key pushed
    // back by a search waits, then brings the screen up to date.
    void run();
    // type() then run().
    void keys(std::string_view k) {
        type(k);
        run();
    }
    // The user pauses before the next command, every key typed so far
    // handled: `ms` pass on the editor's clock, the tasks that fall due
    // meanwhile run, and the screen is brought up to date.
    void pause(long ms);
    // Replaces the current buffer's text, one line per newline-separated
    // piece ("" is an empty buffer, "a\n" two lines); dot goes to the start.
    void settext(std::string_view text);
    // The current buffer's text, lines joined by newlines.
    std::string text() const;
    // What a screen row shows, trailing blanks removed.
    std::string row(int r) const;
    // The message line as shown.
    std::string message() const { return row(scripted.lines - 1); }
    int dotline() const;  // 1-based line number of dot
    int dotoffset() const;
};

// The fixture in a UTF-8 locale: text goes by UTF-8 character.
class Utf8EditorTest : public EditorTest {
protected:
    CharLocale locale_{"C.UTF-8"};
};
