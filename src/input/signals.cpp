#include "input/signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core.h"
#include "file/crashsave.h"
#include "file/diskcheck.h"
#include "input/idle.h"
#include "input/keyread.h"
#include "input/main.h"
#include "screen/display.h"
#include "screen/screensize.h"
#include "screen/tcap.h"
#include "text/window.h"

namespace {

constexpr int INTERRUPT_POLL = 4096;  // interrupted() steps between looks at the input

// Signals that end the editor after an emergency save. The real-time
// signals join them.
constexpr int ENDING[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGUSR1,   SIGUSR2, SIGALRM,
                          SIGPIPE, SIGPROF, SIGVTALRM, SIGXCPU, SIGPWR, SIGIO, SIGSTKFLT};
// Signals of a fault in the editor itself.
constexpr int CRASHES[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

volatile std::sig_atomic_t endsignal = 0;  // the terminating signal that arrived; 0 for none
volatile std::sig_atomic_t resized = 0;    // the window size changed
volatile std::sig_atomic_t stopped = 0;    // a stop was asked for
volatile std::sig_atomic_t continued = 0;  // the editor was stopped and goes on
int wakepipe[2] = {-1, -1};                // written by the handlers, read by the key reader's wait

void wake() {
    int saved = errno;
    char b = 0;
    (void)!write(wakepipe[1], &b, 1);
    errno = saved;
}

void onending(int sig) {
    endsignal = sig;
    wake();
}
void onresize(int) {
    resized = 1;
    wake();
}
void onstop(int) {
    stopped = 1;
    wake();
}
void oncontinue(int) {
    continued = 1;
    wake();
}

// The terminal back in its modes, what can be saved saved, then the signal
// does what it would have done: only async-signal-safe calls.
void oncrash(int sig) {
    tcapcrashleave();
    ttcrashmodes();
    crashsave();
    signal(sig, SIG_DFL);
    raise(sig);
}

void handle(int sig, void (*handler)(int), int flags = SA_RESTART) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void drainwake() {
    char buf[64];
    while (read(wakepipe[0], buf, sizeof buf) > 0) {
    }
}

// Leaves the terminal as the shell expects it and stops; when the editor
// goes on, takes the terminal again.
void suspend() {
    stopped = 0;
    vtgive();
    handle(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    handle(SIGTSTP, onstop);
    continued = 0;
    vtretake();
    diskcheckdue();
}

// Before the key reader waits for a key: the signals that came acted on,
// and, when no key is there yet, the screen drawn where a burst of keys
// left it behind.
void beforewait() {
    actonsignals();
    if (!term.ready(0))
        vtcatchup();
}

}  // namespace

void catchsignals() {
    emergencyprepare();
    if (pipe2(wakepipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakepipe[0] = wakepipe[1] = -1;
    for (int sig : ENDING)
        handle(sig, onending);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        handle(sig, onending);
    for (int sig : CRASHES)
        handle(sig, oncrash, SA_RESETHAND | SA_NODEFER);
    handle(SIGWINCH, onresize);
    handle(SIGTSTP, onstop);
    handle(SIGCONT, oncontinue);
    setwakeup(wakepipe[0], beforewait);
    idlesethook(beforewait);
}

// A screen already marked as garbage when the signal came shows something
// else on purpose (a shell command's output waiting for its key): it is
// fitted to the terminal, and repainted by the next update.
void actonsignals() {
    drainwake();
    if (endsignal != 0)
        lostterminal();
    if (!resized && !stopped && !continued)
        return;
    bool garbage = sgarbf;
    bool prompt = ttrow == term.rows;  // the cursor stands on the message line
    bool again = stopped || continued;
    if (stopped) {
        suspend();
    } else if (continued) {
        continued = 0;
        vtgive();
        vtretake();
        diskcheckdue();
    }
    resized = 0;
    if ((followsize() || again) && !garbage)
        vtrepaint(prompt);
}

int suspendeditor(int, int) {
    if (restflag)
        return resterr();
    stopped = 1;
    actonsignals();
    return STATUS_TRUE;
}

// The wait wakes when the child ends (its pidfd becomes readable) or a
// signal arrives; where the system has no pidfds it looks now and then.
int waitchild(int pid) {
    constexpr int LOOK_MS = 100;  // without a pidfd: how often the child is looked at
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    int status = -1;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (endsignal != 0) {
            kill(pid, endsignal);
            lostterminal();
        }
        pollfd fds[2];
        nfds_t n = 0;
        if (wakepipe[0] >= 0)
            fds[n++] = {wakepipe[0], POLLIN, 0};
        if (pidfd >= 0)
            fds[n++] = {pidfd, POLLIN, 0};
        poll(fds, n, pidfd >= 0 ? -1 : LOOK_MS);
        drainwake();
    }
    if (pidfd >= 0)
        close(pidfd);
    return status;
}

bool interrupted(long steps) {
    static long calls = 0;
    if (endsignal != 0)
        lostterminal();
    if (stopped) {
        suspend();
        followsize();
    }
    calls += steps;
    if (calls < INTERRUPT_POLL)
        return false;
    calls = 0;
    return takeabort(ectoc(abortc));
}
