// Tasks done in the pauses: in the order they fall due, never while a key
// waits, again when a step asks, and those that may change text only
// between commands. The scripted terminal's clock runs while the editor
// waits for keys that are not there.
#include "support/editor.h"

#include <string>
#include <vector>

#include "input/idle.h"

namespace {

struct Ran {
    std::string task;
    long at;             // the idle clock when it ran
    std::string shown;   // the message line then
};
std::vector<Ran> ran;
int againsteps = 0;  // steps the repeating task still asks for

void log(const char* task) {
    std::string shown = scripted.cells.back();
    shown.erase(shown.find_last_not_of(' ') + 1);
    ran.push_back({task, idlenow(), shown});
}

long soon() {
    log("soon");
    return IDLE_OFF;
}
long later() {
    log("later");
    return againsteps-- > 0 ? 200 : IDLE_OFF;
}

using IdleTest = EditorTest;

TEST_F(IdleTest, DueTasksRunInTurnAndAgainWhenTheyAsk) {
    IdleTask first{soon}, second{later};
    long start = idlenow();
    againsteps = 1;
    idledue(second, 100);
    idledue(first, 50);
    idledue(first, 400);  // already due sooner: keeps its time
    EXPECT_FALSE(waitinput(1000));
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0].task, "soon");
    EXPECT_EQ(ran[0].at - start, 50);
    EXPECT_EQ(ran[1].task, "later");
    EXPECT_EQ(ran[1].at - start, 100);
    EXPECT_EQ(ran[2].task, "later");
    EXPECT_EQ(ran[2].at - start, 300);
    EXPECT_EQ(idlenow() - start, 1000);
    EXPECT_EQ(second.due, IDLE_OFF);
}

TEST_F(IdleTest, AWaitingKeyComesFirst) {
    IdleTask task{soon};
    idledue(task, 0);
    type("x");
    long start = idlenow();
    EXPECT_TRUE(waitinput(1000));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(idlenow(), start);
    idlecancel(task);
    run();
    EXPECT_EQ(text(), "x");
    EXPECT_TRUE(ran.empty());
}

long between() {
    log("between");
    return IDLE_OFF;
}

// A task that may change text waits out a prompt, however long the user
// takes over it, and runs in the pause before the next command.
TEST_F(IdleTest, TasksBetweenCommandsWaitForTheCommandToEnd) {
    IdleTask task{between, true}, tick{soon};
    idledue(task, 0);
    EXPECT_FALSE(waitinput(100));
    EXPECT_TRUE(ran.empty());
    idledue(tick, 50);
    type("\x18" "b");  // select-buffer asks for a name
    snapshot();
    type("main\r");
    run();
    ASSERT_EQ(ran.size(), 1u);  // the other task ran during the question
    EXPECT_EQ(ran[0].task, "soon");
    EXPECT_EQ(ran[0].shown, "Use buffer:");
    pause(10);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].task, "between");
    EXPECT_EQ(ran[1].shown, "");
}

}  // namespace
