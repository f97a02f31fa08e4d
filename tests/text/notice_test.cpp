// Change notices: a copy of the text kept from the notices alone (their
// line numbers, offsets and bytes) stays the buffer's text through random
// edits, undo and redo; each primitive publishes the shape it made.
#include "support/editor.h"

#include <random>
#include <string>
#include <vector>

#include "file/file.h"
#include "support/files.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/undo.h"

namespace {

// The text as the notices tell it, one string a line; the first error met.
struct Mirror {
    std::vector<std::string> lines;
    std::vector<TextShape> shapes;  // of every notice heard
    std::string error;

    // A number from the top is used as the index itself, so 0 is the first line. Any other
    // reference counts back from the end: with 5 lines, 2 gives index 3 and 0 gives 5, the place
    // past the last line. A number too big for the copy wraps to a huge index, which apply()
    // refuses.
    size_t index(const LineNumber& n) const {
        return n.ref == LINE_FROM_TOP ? static_cast<size_t>(n.number) : lines.size() - static_cast<size_t>(n.number);
    }
    void fail(const std::string& what) {
        // Later errors may only follow from the first, so the first is the one kept.
        if (error.empty())
            error = what;
    }
    void apply(const TextChange& c);
};

// The observer receives nothing but the change, so it finds the running test's copy through this
// pointer.
Mirror* mirror = nullptr;

void mirrornotice(const TextChange& c) {
    if (mirror != nullptr && c.buffer == curbp)
        mirror->apply(c);
}

void Mirror::apply(const TextChange& c) {
    // Recorded before any return, so the list also holds notices that leave the copy alone or
    // fail.
    shapes.push_back(c.shape);
    if (c.shape == TextShape::CHANGING || c.shape == TextShape::FREED || c.shape == TextShape::MOVED)
        return;
    if (c.shape == TextShape::RESET) {
        lines.clear();
        return;
    }
    size_t i = index(c.at.number);
    // An index equal to the size is valid: it stands for the buffer's header, where line stays
    // null and only offset 0 passes.
    if (i > lines.size())
        return fail("line number past the end");
    auto d = static_cast<size_t>(c.at.offset);
    std::string* line = i < lines.size() ? &lines[i] : nullptr;
    if (d > (line != nullptr ? line->size() : 0))
        return fail("offset past the line's end");
    switch (c.shape) {
    case TextShape::BYTES:
        // compare() stops at the line's end, so a removal that runs past it fails here too.
        if (line == nullptr || line->compare(d, c.removed.size(), c.removed) != 0)
            return fail("removed bytes are not the text's");
        // One replacement serves insertion (nothing removed), deletion (nothing inserted) and
        // overwriting.
        line->replace(d, c.removed.size(), c.inserted);
        break;
    case TextShape::NEWLAST:
        if (line != nullptr)
            return fail("a new last line not at the end");
        lines.emplace_back(c.inserted);
        break;
    case TextShape::SPLIT:
        if (line == nullptr) {
            lines.emplace_back();
        } else {
            // The head goes in as a new entry and the tail stays in the old one, now at i + 1:
            // "abc" split at 1 gives "a" and "bc". The insertion can move the strings, so line
            // must not be used after it.
            lines.insert(lines.begin() + static_cast<long>(i), line->substr(0, d));
            lines[i + 1].erase(0, d);
        }
        break;
    case TextShape::JOIN:
        if (line == nullptr || i + 1 >= lines.size() || d != line->size())
            return fail("a join not at a line's end");
        *line += lines[i + 1];
        // Erased only after its text was appended to the line before.
        lines.erase(lines.begin() + static_cast<long>(i) + 1);
        break;
    case TextShape::DROPLAST:
        if (line == nullptr || i + 1 != lines.size() || !line->empty())
            return fail("a dropped line that is not the empty last one");
        lines.pop_back();
        break;
    case TextShape::LINES: {
        std::vector<std::string> added;
        // Walks the live buffer from the first new line up to the line they were put before, so
        // the notice must come once they are linked in.
        for (const Line* lp = c.after; lp != c.at.line; lp = lp->next)
            added.emplace_back(ltext(lp));
        if (static_cast<long>(added.size()) != c.lines)
            return fail("the count of inserted lines");
        lines.insert(lines.begin() + static_cast<long>(i), added.begin(), added.end());
        break;
    }
    default: break;
    }
}

class NoticeTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        textobserve(mirrornotice);
        mirror = &copy;
    }
    // The pointer is cleared before the fixture and its copy go away; a notice heard after that is
    // ignored.
    void TearDown() override { mirror = nullptr; }
    // Sets the text, which the mirror takes as its start.
    void start(const std::string& text) {
        settext(text);
        // The copy is read afresh from the buffer, whatever the notices of settext() made of it.
        // The error is not cleared, so a bad notice from settext() still fails the test.
        copy.lines.clear();
        for (const Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            copy.lines.emplace_back(ltext(lp));
        copy.shapes.clear();
    }
    std::string mirrored() const {
        std::string s;
        for (const std::string& l : copy.lines)
            s += l + "\n";
        return s;
    }
    static std::string bytes() { return linestext(curbp->header->next, curbp->header); }
    void setdot(int line, int offset) {
        Line* lp = curbp->header->next;
        while (--line > 0)
            lp = lp->next;
        curwp->dot_line = lp;
        curwp->dot_offset = offset;
    }
    Mirror copy;
};

TEST_F(NoticeTest, EachPrimitivePublishesItsShape) {
    struct Case {
        const char* what;
        std::string text;
        int line, offset;  // dot; a line past the last is the header
        int (*edit)();
        std::vector<TextShape> shapes;
    } cases[] = {
        {"insertion", "abc", 1, 1, [] { return linsert(2, 'x'); }, {TextShape::CHANGING, TextShape::BYTES}},
        {"insertion at the end", "abc", 2, 0, [] { return linsert(1, 'x'); },
         {TextShape::CHANGING, TextShape::NEWLAST}},
        {"line break", "abc", 1, 1, lnewline, {TextShape::CHANGING, TextShape::SPLIT}},
        {"deletion within a line", "abc", 1, 1, [] { return ldelete(2, false); },
         {TextShape::CHANGING, TextShape::BYTES}},
        {"deletion of a line end", "abc\ndef", 1, 3, [] { return ldelete(1, false); },
         {TextShape::CHANGING, TextShape::JOIN}},
        {"the empty last line", "abc\n", 2, 0, [] { return ldelete(1, false); },
         {TextShape::CHANGING, TextShape::DROPLAST}},
        {"overwriting", "abc", 1, 0,
         [] {
             lchange(WIN_EDIT);
             loverwrite(curwp->dot_line, 0, "AB");
             return STATUS_TRUE;
         },
         {TextShape::CHANGING, TextShape::BYTES}},
        {"emptying", "abc\ndef", 1, 0,
         [] {
             bempty(curbp);
             return STATUS_TRUE;
         },
         {TextShape::RESET}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.text);
        // No case inherits the changed flag from the one before.
        curbp->flags &= ~BUF_CHANGED;
        setdot(c.line, c.offset);
        ASSERT_EQ(c.edit(), STATUS_TRUE);
        EXPECT_EQ(copy.shapes, c.shapes);
        EXPECT_EQ(copy.error, "");
        EXPECT_EQ(mirrored(), bytes());
    }
}

TEST_F(NoticeTest, InsertedFileComesAsWholeLines) {
    std::string dir = tempdir();
    writefile(dir + "/in.txt", "one\ntwo\n");
    start("first\nlast");
    // Dot is inside "last", yet the file's lines are expected before that line, which stays whole.
    setdot(2, 2);
    ASSERT_EQ(ifile(dir + "/in.txt"), STATUS_TRUE);
    EXPECT_EQ(copy.shapes.back(), TextShape::LINES);
    EXPECT_EQ(copy.error, "");
    EXPECT_EQ(mirrored(), "first\none\ntwo\nlast\n");
    EXPECT_EQ(mirrored(), bytes());
}

// Random edits anywhere, among them long jumps that number lines from
// either end, and undo and redo that replay them.
TEST_F(NoticeTest, MirrorFollowsRandomEdits) {
    // The fixed seed repeats the same edits in every run, so a failing step number can be
    // reproduced.
    std::mt19937 rng(17);
    // Gives 0 to n - 1; n must be above 0, hence the + 1 wherever a count may be 0.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    start(text);
    for (int step = 0; step < 3000; ++step) {
        int count = 0;
        for (Line* lp = curbp->header->next; lp != curbp->header; lp = lp->next)
            ++count;
        setdot(1 + pick(count + 1), 0);
        if (curwp->dot_line != curbp->header)
            curwp->dot_offset = pick(curwp->dot_line->used + 1);
        // Each round's edit becomes an undo step of its own, for the undo and redo cases to
        // replay.
        undostep();
        // Results are ignored: an edit may be refused or find nothing to do, as long as copy and
        // buffer still agree.
        switch (pick(8)) {
        case 0: linsert(1 + pick(3), "ab\t"[pick(3)]); break;
        case 1: linsertblock(std::string(static_cast<size_t>(2 + pick(40)), 'z'), {1}); break;
        case 2: lnewline(); break;
        case 3: ldelete(1 + pick(60), false); break;
        case 4:
            // Overwriting needs a byte at dot, so a dot at the line's end skips it.
            if (curwp->dot_offset < curwp->dot_line->used) {
                lchange(WIN_EDIT);
                loverwrite(curwp->dot_line, curwp->dot_offset, "Q");
            }
            break;
        case 5: linsertstr("x\ny\n"); break;
        case 6: undo(false, 1 + pick(2)); break;
        default: redo(false, 1); break;
        }
        // Checked after every edit, and the error before the texts, so a failure names the step
        // and the notice at fault.
        ASSERT_EQ(copy.error, "") << "step " << step;
        ASSERT_EQ(mirrored(), bytes()) << "step " << step;
    }
}

}  // namespace
