#include "screen/rowshift.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/line.h"

namespace {

constexpr long MOVE_COST = 4;   // bytes of a typical cursor move, as an estimate
constexpr long ERASE_COST = 3;  // bytes of a typical erase to end of line

// A block of a window's rows, counted from its top row, that moves up by n
// rows (down for a negative n), and the bytes that saves.
struct Shift {
    int top = 0;
    int bottom = 0;
    int n = 0;
    long gain = 0;
};

// The rows of one window as the shift search sees them.
struct Block {
    int first;                   // screen row of the window's top text row
    int rows;                    // text rows
    std::vector<uint64_t> vh;    // hash of each virtual row
    std::vector<uint64_t> ph;    // hash of each physical row
    std::vector<long> now;       // bytes each row costs to send as things are
    std::vector<long> blank;     // bytes each row costs to send onto a blank row
};

// Hashes the cells of a row, each as the two words it is made of.
uint64_t rowhash(const ScreenRow& r) {
    static_assert(sizeof(Cell) == 2 * sizeof(uint64_t));
    uint64_t h = 1469598103934665603ull;
    for (int c = 0; c < term.cols; ++c) {
        uint64_t w[2];
        std::memcpy(w, &r.text[c], sizeof w);
        h = (h ^ w[0]) * 1099511628211ull;
        h = (h ^ w[1]) * 1099511628211ull;
    }
    return h;
}

const ScreenRow& blankrow() {
    static ScreenRow blank;
    if (static_cast<int>(blank.text.size()) < term.cols)
        blank.text.assign(term.cols, cellof(' '));
    return blank;
}

// Estimated bytes an update sends to turn physical row p into virtual row v.
long rowcost(const ScreenRow& v, const ScreenRow& p) {
    RowStretch d = rowstretch(v, p, false);
    if (d.first == term.cols)
        return 0;
    return MOVE_COST + (d.stop - d.first) + (d.stop < d.end ? ERASE_COST : 0);
}

long rowcost(const Block& b, int vrow, int prow) {
    if (b.vh[vrow] == b.ph[prow] &&
        std::equal(vscreen[b.first + vrow].text.begin(), vscreen[b.first + vrow].text.begin() + term.cols,
                   pscreen[b.first + prow].text.begin()))
        return 0;
    return rowcost(vscreen[b.first + vrow], pscreen[b.first + prow]);
}

// Whether a scroll may help the window: at least two of its rows are to be
// sent, and none that the terminal shows in reverse video (a scroll would
// carry the video with it).
bool scrollable(const Window* wp) {
    int changed = 0;
    for (int row = wp->top_row; row < wp->top_row + wp->rows; ++row) {
        if (vscreen[row].flags & ROW_REVERSED)
            return false;
        changed += (vscreen[row].flags & ROW_CHANGED) != 0;
    }
    return changed >= 2;
}

Block makeblock(int first, int rows) {
    Block b{first, rows, {}, {}, {}, {}};
    uint64_t blankhash = rowhash(blankrow());
    for (int i = 0; i < rows; ++i) {
        const ScreenRow& v = vscreen[first + i];
        b.vh.push_back(rowhash(v));
        b.ph.push_back(rowhash(pscreen[first + i]));
        b.now.push_back((v.flags & ROW_CHANGED) ? rowcost(v, pscreen[first + i]) : 0);
        b.blank.push_back(b.vh[i] == blankhash ? 0 : rowcost(v, blankrow()));
    }
    return b;
}

// The shifts worth a look: those that bring some physical row onto a
// virtual row that differs from what the terminal shows there now.
std::vector<int> candidates(const Block& b) {
    std::vector<int> shifts;
    for (int i = 0; i < b.rows; ++i) {
        if (b.now[i] == 0 || b.blank[i] == 0)
            continue;
        for (int j = 0; j < b.rows; ++j)
            if (j != i && b.ph[j] == b.vh[i] && std::find(shifts.begin(), shifts.end(), j - i) == shifts.end())
                shifts.push_back(j - i);
    }
    return shifts;
}

// The best block for rows moving up by k, from what each row gains when the
// row k below it arrives (moved) or when it is left blank (blank). A block
// from a to b has rows a to b - k receiving moved rows and the last k rows
// left blank.
Shift bestblock(const std::vector<long>& moved, const std::vector<long>& blank, int k) {
    int rows = static_cast<int>(moved.size());
    std::vector<long> pm(rows + 1, 0), pb(rows + 1, 0);
    for (int i = 0; i < rows; ++i) {
        pm[i + 1] = pm[i] + moved[i];
        pb[i + 1] = pb[i] + blank[i];
    }
    Shift best;
    int lowest = 0;  // the a in 0 to b - k with the smallest pm[a]
    for (int b = k; b < rows; ++b) {
        if (pm[b - k] < pm[lowest])
            lowest = b - k;
        long gain = pm[b - k + 1] - pm[lowest] + pb[b + 1] - pb[b - k + 1];
        if (gain > best.gain)
            best = Shift{lowest, b, k, gain};
    }
    return best;
}

// The best block for rows moving by k; moves down are found as moves up on
// the rows taken in reverse order.
Shift bestshift(const Block& b, int k) {
    std::vector<long> moved(b.rows, 0), blank(b.rows, 0);
    for (int i = 0; i < b.rows; ++i) {
        if (i + k >= 0 && i + k < b.rows)
            moved[i] = b.now[i] - rowcost(b, i, i + k);
        blank[i] = b.now[i] - b.blank[i];
    }
    if (k > 0)
        return bestblock(moved, blank, k);
    std::reverse(moved.begin(), moved.end());
    std::reverse(blank.begin(), blank.end());
    Shift s = bestblock(moved, blank, -k);
    return Shift{b.rows - 1 - s.bottom, b.rows - 1 - s.top, k, s.gain};
}

// Moves the physical rows as the terminal moved them.
void shiftimage(int top, int bottom, int n) {
    auto first = pscreen.begin() + top;
    auto last = pscreen.begin() + bottom + 1;
    int m = n > 0 ? n : -n;
    std::rotate(first, n > 0 ? first + m : last - m, last);
    auto fresh = n > 0 ? last - m : first;
    for (auto r = fresh; r != fresh + m; ++r)
        std::fill(r->text.begin(), r->text.end(), cellof(' '));
    for (int row = top; row <= bottom; ++row)
        vscreen[row].flags |= ROW_CHANGED;
}

void shiftwindow(const Window* wp) {
    if (!scrollable(wp))
        return;
    Block b = makeblock(wp->top_row, wp->rows);
    Shift best;
    for (int k : candidates(b)) {
        Shift s = bestshift(b, k);
        if (s.gain > best.gain)
            best = s;
    }
    if (best.gain <= 0)
        return;
    int top = b.first + best.top, bottom = b.first + best.bottom;
    if (term.scroll(top, bottom, best.n, best.gain - 1)) {
        shiftimage(top, bottom, best.n);
        ttrow = CURSOR_UNKNOWN;  // wherever the scroll left the cursor, the next move is sent
        ttcol = CURSOR_UNKNOWN;
    }
}

}  // namespace

void shiftrows() {
    if (term.scroll == nullptr)
        return;
    for (const Window* wp = wheadp; wp != nullptr; wp = wp->next)
        shiftwindow(wp);
}
