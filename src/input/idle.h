// Work done in the pauses between keys. A task is due at a time; the wait
// for input runs the tasks that are due, one short step at a time and only
// while no key waits, and sleeps until the next one is due or input comes.
// A step may ask to run again after a while.
#pragma once

constexpr long IDLE_OFF = -1;  // a task not due; a wait without end

struct IdleTask {
    // One short step of the work; returns the milliseconds after which the
    // next step is due (0: as soon as no key waits), or IDLE_OFF when done.
    long (*step)();
    // Runs only while the command loop waits for a command, since it may
    // change text that a command at work holds on to.
    bool betweencommands = false;
    long due = IDLE_OFF;  // the idle clock's time it is due at; IDLE_OFF when not due
};

// Makes a task due within `ms` milliseconds; one due sooner keeps its time.
void idledue(IdleTask& task, long ms);
void idlecancel(IdleTask& task);
long idlenow();                          // the idle clock, in milliseconds
void idlesetclock(long (*clock)());      // a clock of the tests' own; null for the system's
// What the wait runs before it sleeps: the input layer acting on the news
// of signals, and the screen brought up to date.
void idlesethook(void (*beforewait)());
// Whether the command loop waits for the next command: tasks that run only
// between commands may run.
void idlebetween(bool on);
// Waits at most `ms` milliseconds (IDLE_OFF: without end) for input,
// running the due tasks meanwhile; returns whether input waits.
bool waitinput(long ms);
// Runs the tasks due by now, a step at a time, while no key waits; at most
// `steps` steps, unless that is IDLE_OFF.
void idlerun(long steps = IDLE_OFF);
