/*
 * Runs the editor without a real terminal: start() sets it up once, type() fills the key queue,
 * and run() steps the command loop until the queue and other pending keys are used up. Results can
 * be read from two sides, text() from the buffer's lines and row() from the cells the scripted
 * terminal was sent. The lines form a ring closed by a header that holds no text, so the walks
 * here begin at header->next.
 */
#include "support/editor.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "input/bind.h"
#include "support/files.h"
#include "input/idle.h"
#include "input/keyread.h"
#include "input/main.h"
#include "input/names.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/undo.h"
#include "text/utf8.h"

CharLocale::CharLocale(const char* name) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << "no locale " << name;
    charinit();
}

CharLocale::~CharLocale() {
    std::setlocale(LC_CTYPE, "C");
    charinit();
}

void unbindall(CommandFn fn) {
    // kp moves on only past entries that stay; after a removal the same slot is tested again, as
    // it may now hold another entry.
    for (const KeyBinding* kp = keytab; kp->function != nullptr;)
        if (kp->function == fn)
            unbindchar(kp->code);
        else
            ++kp;
}

// The files the editor keeps for the user go to directories of the test's
// own, never to the real home, so that tests running side by side share
// none.
static void privatehome() {
    std::string home = tempdir();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
}

void EditorTest::start(int lines, int cols, bool has_ce, bool has_so) {
    static bool started = false;
    ASSERT_FALSE(started) << "the editor starts once per process; run the tests through ctest";
    started = true;
    // The private home and the scripted terminal must be in place before vtinit() and edinit()
    // start the editor.
    privatehome();
    charinit();
    install_scripted(lines, cols, has_ce, has_so);
    vtinit();
    edinit("main");
}

void EditorTest::type(std::string_view keys) {
    // The cast keeps bytes above 0x7F positive: 0xC3 is queued as 195, not as -61 where char is
    // signed.
    for (char c : keys)
        scripted.keys.push_back(static_cast<unsigned char>(c));
}

void EditorTest::run() {
    // Snapshots are taken before the queue is tested, so one queued last is still taken though no
    // key read follows it.
    auto pending = [] {
        if (!keyswaiting())  // a key the key reader holds was read before the snapshot
            takesnapshots();
        bool playing = kbdmode == KBD_PLAY && (kbdptr < kbdend || kbdrep > 1);
        return !scripted.keys.empty() || playing || keypushed() || keyswaiting();
    };
    while (pending())
        editstep();
    update(true);
    // On an empty queue the terminal types the abort key, so an unanswered question ends instead
    // of hanging and is reported here.
    EXPECT_FALSE(scripted.ran_dry) << "a command read more keys than were typed";
}

void EditorTest::pause(long ms) {
    ASSERT_TRUE(scripted.keys.empty()) << "a pause comes after the keys typed";
    idlebetween(true);
    // No real time passes: with no key queued, the scripted terminal adds the wait to its own
    // clock.
    EXPECT_FALSE(waitinput(ms));
    idlebetween(false);
    update(true);
}

std::string celltext(const ScreenRow& r) {
    std::string s;
    for (int c = 0; c < term.cols; ++c)
        s.append(r.text[c].bytes, r.text[c].len);
    return s;
}

void filltext(Buffer* bp, std::string_view text) {
    bempty(bp);
    Line* header = bp->header;
    // For "a\n" the first pass adds "a" and sets start to 2, which equals the size, so a second
    // pass adds the empty last line.
    for (size_t start = 0; !text.empty() && start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        lappend(header, text.substr(start, end - start));
        start = end + 1;
    }
    bp->dot_line = header->next;
    bp->dot_offset = 0;
}

void EditorTest::settext(std::string_view text) {
    filltext(curbp, text);
    Line* header = curbp->header;
    // The window has its own pointers into the text, and the lines they named went when the buffer
    // was emptied.
    curwp->top_line = curwp->dot_line = header->next;
    curwp->dot_offset = 0;
    curwp->mark_line = nullptr;
    curwp->flags |= WIN_HARD;
}

std::string EditorTest::text() const {
    std::string out;
    for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next) {
        if (lp != curbp->header->next)
            out += '\n';
        out.append(lp->text, lp->used);
    }
    return out;
}

std::string EditorTest::row(int r) const {
    std::string s = scripted.cells[r];
    // On a blank row the search gives npos, and npos + 1 is 0, so the whole string is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

int EditorTest::dotline() const {
    int n = 1;
    // Dot must be in the current buffer, or the loop never meets it. Dot on the header after three
    // lines gives 4.
    for (Line* lp = curbp->header->next; lp != curwp->dot_line; lp = lp->next)
        ++n;
    return n;
}

int EditorTest::dotoffset() const { return curwp->dot_offset; }
