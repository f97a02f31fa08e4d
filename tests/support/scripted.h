// A scripted terminal for headless tests: keys go in from a queue, and every
// driver operation is applied to an in-memory screen that tests inspect.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

struct ScriptedTerminal {
    int lines = 24;
    int cols = 80;
    bool has_ce = true;
    bool has_so = true;
    std::vector<std::string> cells;     // what the screen shows, row by row
    std::vector<std::string> reversed;  // 'R' where a cell was written in reverse video
    std::vector<std::string> faces;     // the face each cell was written in, as 'a' + FACE_*
    int row = 0, col = 0;               // the cursor
    bool reverse = false;
    int face = 0;                       // the face characters are written in
    std::deque<int> keys;  // characters still to be typed; SNAPSHOT entries record the message line
    std::vector<std::string> snapshots;  // the message line at each SNAPSHOT
    std::vector<int> snapcols;           // the cursor column at each SNAPSHOT
    std::vector<std::vector<std::string>> screens;  // every row at each SNAPSHOT
    bool ran_dry = false;  // a read found no key left
    long written = 0;      // characters written with putchar
    int moves = 0, eeols = 0, clears = 0, beeps = 0, flushes = 0, facechanges = 0;
    long scroll_cost = 10;  // bytes a scroll is taken to cost, when the terminal can scroll
    struct Scroll {
        int top, bottom, n;
    };
    std::vector<Scroll> scrolls;  // the scrolls done, in order
    bool screen_on = false;       // the editor's screen is entered (term.screen)
    int screen_changes = 0;       // times it was entered or left
    int reports = 0;              // the reports asked for (REPORT_*)
    std::vector<std::string> clipboard;  // what was put on the clipboard (base64), in order
    long now = 0;                 // the editor's idle clock, in milliseconds: it runs only while the editor
                                  // waits for a key that is not there, or a test says time passed

    void reset_counts() {
        written = moves = eeols = clears = beeps = flushes = facechanges = 0;
        scrolls.clear();
    }
};

constexpr int SNAPSHOT = -1;

extern ScriptedTerminal scripted;

// Points the driver table at the scripted terminal of the given size.
void install_scripted(int lines, int cols, bool has_ce = true, bool has_so = true);
// Gives the scripted terminal a scroll operation.
void enable_scroll();
// Records the snapshots queued before the next key.
void takesnapshots();
// Gives the scripted terminal a new size, as a window resized would; the
// editor learns it from term.size (followsize). What it showed is kept
// where it still fits.
void resize_scripted(int lines, int cols);
