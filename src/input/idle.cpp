#include "input/idle.h"

#include <algorithm>
#include <chrono>

#include "screen/tcap.h"

namespace {

constexpr int TASKS_MAX = 8;
IdleTask* tasks[TASKS_MAX];  // every task made due so far
int taskcount = 0;
long (*clockfn)() = nullptr;          // the tests' clock; null for the system's
void (*hook)() = nullptr;             // run before each wait
bool between = false;                 // the command loop waits for a command

long systemms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void enlist(IdleTask& task) {
    for (int i = 0; i < taskcount; ++i)
        if (tasks[i] == &task)
            return;
    if (taskcount < TASKS_MAX)
        tasks[taskcount++] = &task;
}

bool mayrun(const IdleTask& task) { return task.due != IDLE_OFF && (between || !task.betweencommands); }

// Milliseconds until the first task that may run is due (0 when one is
// due already); IDLE_OFF when none is.
long untildue() {
    long now = idlenow();
    long first = IDLE_OFF;
    for (int i = 0; i < taskcount; ++i)
        if (mayrun(*tasks[i])) {
            long left = std::max(0L, tasks[i]->due - now);
            first = first == IDLE_OFF ? left : std::min(first, left);
        }
    return first;
}

// A task that may run and is due by now; null when none is.
IdleTask* duetask() {
    long now = idlenow();
    for (int i = 0; i < taskcount; ++i)
        if (mayrun(*tasks[i]) && tasks[i]->due <= now)
            return tasks[i];
    return nullptr;
}

void runstep(IdleTask& task) {
    task.due = IDLE_OFF;
    long next = task.step();
    if (next != IDLE_OFF)
        idledue(task, next);
}

}  // namespace

void idledue(IdleTask& task, long ms) {
    enlist(task);
    long due = idlenow() + std::max(0L, ms);
    if (task.due == IDLE_OFF || due < task.due)
        task.due = due;
}

void idlecancel(IdleTask& task) { task.due = IDLE_OFF; }

long idlenow() { return clockfn != nullptr ? clockfn() : systemms(); }

void idlesetclock(long (*clock)()) { clockfn = clock; }

void idlesethook(void (*beforewait)()) { hook = beforewait; }

void idlebetween(bool on) { between = on; }

void idlerun(long steps) {
    for (IdleTask* task; steps != 0 && (task = duetask()) != nullptr && !term.ready(0); --steps)
        runstep(*task);
}

bool waitinput(long ms) {
    long start = idlenow();
    for (;;) {
        if (hook != nullptr)
            hook();
        if (term.ready(0))
            return true;
        idlerun();
        long wait = untildue();
        if (ms != IDLE_OFF) {
            long left = start + ms - idlenow();
            if (left <= 0)
                return term.ready(0);
            wait = wait == IDLE_OFF ? left : std::min(wait, left);
        }
        if (term.wait(static_cast<int>(wait)))
            return true;
    }
}
