/*
 * Feeds seeded random bursts of file commands, letters and control characters to the editor, runs
 * it until each burst is used up, redraws, and checks that the current window still shows the
 * current buffer. The seed is the test parameter, so a failing run can be repeated.
 */
#include "support/editor.h"

#include <random>
#include <unistd.h>

#include "file/file.h"
#include "input/main.h"
#include "input/names.h"
#include "screen/display.h"
#include "shell/spawn.h"
#include "support/files.h"
#include "text/line.h"

namespace {

// Random typing with the file commands allowed, in a scratch directory
// (the shell commands and the ways out are unbound).
class RandomFilesTest : public EditorTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // A failed assertion here keeps the test body from running, so no randomly named file is
        // written outside the scratch directory.
        ASSERT_EQ(chdir(tempdir().c_str()), 0);
    }
};

TEST_P(RandomFilesTest, NeverBreaksTheEditor) {
    for (CommandFn fn : {quit, quickexit, spawn, pipecmd, filter, spawncli})
        unbindall(fn);
    std::mt19937 rng(GetParam());
    const std::string keysets[] = {"\x18\x06", "\x18\x13", "\x18\x17", "\x18\x09", "\x18\x12", "\x18\x16",
                                   "\x18n", "\x18\x02", "\x18k", "\x18x", "\x18" "b", "\r", "ab\n", "\x07", "y", "n"};
    for (int step = 0; step < 300; ++step) {
        std::string burst;
        for (int i = 0; i < 8; ++i) {
            unsigned r = rng() % 10;
            if (r < 5)
                burst += keysets[rng() % std::size(keysets)];
            else if (r < 8)
                burst += static_cast<char>('a' + rng() % 4);
            else
                burst += static_cast<char>(rng() % 32);
        }
        type(burst);
        while (!scripted.keys.empty())
            editstep();
        update(true);
        ASSERT_EQ(curwp->buffer, curbp);
    }
}

// Range leaves out its end, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomFilesTest, ::testing::Range(1u, 9u));

}  // namespace
