#include "file/file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file/fileio.h"
#include "file/identity.h"
#include "file/positions.h"
#include "file/recovery.h"
#include "file/leftover.h"
#include "input/input.h"
#include "input/main.h"
#include "input/signals.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/notice.h"
#include "text/rows.h"
#include "text/undo.h"
#include "text/utf8.h"

std::string makename(std::string_view fname) {
    size_t slash = fname.rfind('/');
    std::string_view last = slash == std::string_view::npos ? fname : fname.substr(slash + 1);
    last = last.substr(0, last.find(';'));
    return std::string(last.substr(0, charcut(last, BUFFER_NAME_MAX)));
}

// Opens a file to read, saying why when it cannot: `missing` when there is
// no such file, the system's reason when it exists but cannot be read.
static int openforread(const std::string& fname, const char* missing) {
    int s = ffropen(fname);
    if (s == FF_NOT_FOUND)
        mlwrite(missing);
    else if (s == FF_ERROR)
        mlwrite("Cannot read file: %s", ffreason());
    return s;
}

constexpr int READ_ABORTED = -1;  // readlines: the abort key or a signal stopped it

// Reads the open file's lines into new lines linked before `before`.
// Returns FF_EOF or FF_FUNNY_LINE after the last line, FF_ERROR, or
// READ_ABORTED when the abort key stopped a long read.
static int readlines(Line* before, long& count) {
    count = 0;
    for (;;) {
        if (interrupted()) {
            ctrlg(false, 0);
            return READ_ABORTED;
        }
        Line* lp;
        int s = ffgetline(lp);
        if (s != FF_OK && s != FF_FUNNY_LINE)
            return s;
        llinkbefore(lp, before);
        ++count;
        if (s == FF_FUNNY_LINE)
            return s;
    }
}

// "[Read 12 lines]", "[Funny line at EOF, Inserted 1 line]" and the like.
static void readsummary(const char* verb, int s, long count) {
    std::string fmt = "[";
    if (s == FF_FUNNY_LINE)
        fmt += "Funny line at EOF, ";
    fmt += verb;
    fmt += " %d line";
    if (count > 1)
        fmt += 's';
    fmt += ']';
    mlwrite(fmt, count);
}

// Sets WIN_MODE on every window that shows the buffer.
static void modeshown(const Buffer* bp) {
    for (Window* wp = wheadp; wp != nullptr; wp = wp->next)
        if (wp->buffer == bp)
            wp->flags |= WIN_MODE;
}

int getfile(const std::string& fname) {
    if (Buffer* bp = filebuffer(fname)) {
        swbuffer(bp);
        RowSpan top = rowholding(curwp, curwp->dot_line, curwp->dot_offset);
        steprows(curwp, &top, -(curwp->rows / 2));
        placetop(curwp, top);
        curwp->flags |= WIN_MODE | WIN_HARD;
        mlwrite("[Old buffer]");
        return STATUS_TRUE;
    }
    std::string bname = makename(fname);
    Buffer* bp;
    while ((bp = bfind(bname, false, 0)) != nullptr) {
        int s = mlreply("Buffer name: ", bname, BUFFER_NAME_MAX + 1, REPLY_BUFFER);
        if (s == STATUS_ABORT)
            return s;
        if (s == STATUS_FALSE) {
            bname = makename(fname);
            bp = bfind(bname, false, 0);
            break;
        }
    }
    if (bp == nullptr && (bp = bfind(bname, true, 0)) == nullptr) {
        mlwrite("Cannot create buffer");
        return STATUS_FALSE;
    }
    // The window takes the buffer's own dot, so that it stays valid when
    // the user keeps the buffer's changed text.
    showbuffer(bp);
    return visitfile(fname);
}

// Says so when an emergency save of the file, newer than the file, lies
// beside it.
static void saynewersave(const std::string& fname) {
    std::string save = fname + ".save";
    struct stat file, saved;
    if (stat(save.c_str(), &saved) != 0)
        return;
    bool older = stat(fname.c_str(), &file) == 0 &&
                 (saved.st_mtim.tv_sec < file.st_mtim.tv_sec ||
                  (saved.st_mtim.tv_sec == file.st_mtim.tv_sec && saved.st_mtim.tv_nsec <= file.st_mtim.tv_nsec));
    if (!older)
        mlwrite("[%s from an emergency save is newer than %s]", save, fname);
}

int visitfile(const std::string& fname) {
    int s = readin(fname);
    if (s == STATUS_ABORT)
        return s;
    if (!recoveryoffer()) {
        positionrestore();
        saynewersave(fname);
    }
    return s;
}

// Reads the open file's lines into a buffer that holds none, and closes
// it; shows the read summary.
static int readopened(Buffer* bp, long& count) {
    mlwrite("[Reading file]");
    int result = readlines(bp->header, count);
    ffclose();
    if (result != FF_ERROR && result != READ_ABORTED)
        readsummary("Read", result, count);
    return result;
}

// A file that could not be read whole (unreadable, not a plain file, a read
// error or no memory partway) leaves its buffer marked, so that a save does
// not silently put the part over the whole.
int readin(std::string fname) {
    int s = bclear(curbp);
    if (s != STATUS_TRUE)
        return s;
    curbp->flags &= ~(BUF_TEMP | BUF_CHANGED | BUF_PARTIAL | BUF_HELP);
    curbp->file_name = fname;
    term.kclose();
    int result = openforread(fname, "[New file]");
    long count;
    if (result == FF_OK) {
        result = readopened(curbp, count);
        std::string left = leftovers(fname);
        if (!left.empty())
            mlwrite("%s", left);
    }
    term.kopen();
    if (result == FF_ERROR || result == READ_ABORTED)
        curbp->flags |= BUF_PARTIAL;
    curbp->disk = result == FF_NOT_FOUND ? FileStamp{.known = true, .size = -1} : fflaststamp();
    topwindows(curbp);
    if (result == READ_ABORTED)
        return STATUS_ABORT;
    return result == FF_ERROR || result == FF_NOT_FOUND ? STATUS_FALSE : STATUS_TRUE;
}

static int heldfd = -1;   // a memory file holding standard input's text; -1 for none
static int heldfail = 0;  // the system's error number when it could not be held whole

void holdstdin() {
    if (heldfd >= 0 || isatty(0))
        return;
    heldfd = memfd_create("vedra-stdin", MFD_CLOEXEC);
    if (heldfd < 0) {
        heldfail = errno;
        return;
    }
    std::vector<char> block(64 * 1024);
    for (;;) {
        ssize_t n = read(0, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !writefully(heldfd, block.data(), static_cast<size_t>(n))) {
            heldfail = n == 0 ? 0 : errno;
            break;
        }
    }
    int tty = open("/dev/tty", O_RDWR);
    if (tty >= 0) {
        dup2(tty, 0);
        close(tty);
    }
}

int readheld(Buffer* bp) {
    int fd = heldfd;
    heldfd = -1;
    int s = bclear(bp);
    if (s != STATUS_TRUE) {
        if (fd >= 0)
            close(fd);
        return s;
    }
    long count = 0;
    int result = FF_EOF;
    if (fd >= 0 && lseek(fd, 0, SEEK_SET) == 0 && ffdopen(fd) == FF_OK)
        result = readopened(bp, count);
    else if (fd >= 0)
        close(fd);
    if (heldfail != 0)
        mlwrite("Cannot read standard input: %s", std::strerror(heldfail));
    if (count > 0)
        bp->flags |= BUF_CHANGED;
    topwindows(bp);
    if (result == READ_ABORTED)
        return STATUS_ABORT;
    return result == FF_ERROR || heldfail != 0 ? STATUS_FALSE : STATUS_TRUE;
}

// The lines go in before the dot line, whatever dot's offset, and end up
// between mark and dot. A file that is missing, unreadable or empty
// changes nothing.
int ifile(const std::string& fname) {
    curbp->flags &= ~BUF_TEMP;
    if (openforread(fname, "[No such file]") != FF_OK)
        return STATUS_FALSE;
    mlwrite("[Inserting file]");
    Line* at = curwp->dot_line;
    Line* before = at->prev;
    TextChange change{.buffer = curbp, .shape = TextShape::LINES, .at = textplace(at, 0)};
    long count;
    int result = readlines(at, count);
    ffclose();
    if (count > 0)
        lchange(WIN_HARD);
    if (result != FF_ERROR && result != READ_ABORTED)
        readsummary("Inserted", result, count);
    change.after = before->next;
    change.lines = count;
    if (count > 0)
        textpublish(change);
    curwp->mark_line = before->next;
    curwp->mark_offset = 0;
    curwp->dot_line = at;
    curwp->dot_offset = 0;
    showchange(curwp, curwp->mark_line, 0, at, 0);
    curwp->flags |= WIN_MODE | WIN_HARD;
    curbp->dot_line = curwp->dot_line;
    curbp->dot_offset = 0;
    curbp->mark_line = curwp->mark_line;
    curbp->mark_offset = 0;
    if (result == READ_ABORTED)
        return STATUS_ABORT;
    return result == FF_ERROR ? STATUS_FALSE : STATUS_TRUE;
}

// Writes the buffer's lines to the open file, counting them; stops at the
// first that fails.
static int putlines(const Buffer* bp, long& count) {
    count = 0;
    for (const Line* lp = bp->header->next; lp != bp->header; lp = lp->next) {
        if (ffputline(std::string_view(lp->text, lp->used)) != FF_OK)
            return FF_ERROR;
        ++count;
    }
    return FF_OK;
}

int writeout(const std::string& fname) {
    term.kclose();
    if (ffwopen(fname, buffersize(curbp)) != FF_OK) {
        term.kopen();
        return STATUS_FALSE;
    }
    mlwrite("[Writing..]");
    long count;
    int s = putlines(curbp, count);
    if (ffclose() != FF_OK)
        s = FF_ERROR;
    if (s == FF_OK)
        mlwrite(count == 1 ? "[Wrote 1 line]" : "[Wrote %d lines]", count);
    term.kopen();
    return s == FF_OK ? STATUS_TRUE : STATUS_FALSE;
}

// How every file command but save-file starts: refused in restricted
// mode (and, for a command that changes the text, in VIEW mode), else the
// file name is asked for.
static int askfile(const char* prompt, std::string& fname, bool changes = false) {
    if (restflag)
        return resterr();
    if (changes && (curbp->modes & MODE_VIEW))
        return rdonly();
    return mlreply(prompt, fname, FILE_NAME_MAX + 1, REPLY_FILE);
}

int fileread(int, int) {
    std::string fname;
    int s = askfile("Read file: ", fname);
    return s == STATUS_TRUE ? visitfile(fname) : s;
}

int insfile(int, int) {
    std::string fname;
    int s = askfile("Insert file: ", fname, true);
    return s == STATUS_TRUE ? ifile(fname) : s;
}

int filefind(int, int) {
    std::string fname;
    int s = askfile("Find file: ", fname);
    return s == STATUS_TRUE ? getfile(fname) : s;
}

int viewfile(int, int) {
    std::string fname;
    int s = askfile("View file: ", fname);
    if (s == STATUS_TRUE && (s = getfile(fname)) == STATUS_TRUE) {
        curbp->modes |= MODE_VIEW;
        upmode();
    }
    return s;
}

// Before a save over the buffer's own file, under whatever name: when
// another program wrote, replaced or cut it since the buffer read or wrote
// it, the user says whether to overwrite that. A file deleted meanwhile is
// written again without a question.
static int confirmdiskchange(const std::string& fname) {
    if (!samefile(fname, curbp->file_name) || diskstate(curbp) != DiskState::CHANGED)
        return STATUS_TRUE;
    int s = mlyesno("File changed on disk since it was read; overwrite it");
    if (s == STATUS_FALSE)
        mlwrite("[Not written]");
    return s;
}

// Writes the current buffer to a file that then becomes its file. Over
// the buffer's own file, when that was not read whole, only if the user
// agrees, under whatever name.
static int saveto(const std::string& fname) {
    if ((curbp->flags & BUF_PARTIAL) && samefile(fname, curbp->file_name)) {
        int s = mlyesno("File was not read whole; overwrite it");
        if (s != STATUS_TRUE)
            return s;
    }
    int s = confirmdiskchange(fname);
    if (s != STATUS_TRUE)
        return s;
    s = writeout(fname);
    if (s == STATUS_TRUE) {
        undosaved();
        curbp->file_name = fname;
        curbp->flags &= ~(BUF_CHANGED | BUF_PARTIAL | BUF_HELP);
        curbp->disk = fflaststamp();
        recoverysaved(curbp);
        modeshown(curbp);
    }
    return s;
}

static std::vector<std::string> argfiles;  // the files named on the command line

void argfile(const std::string& fname) { argfiles.push_back(fname); }

// Whether save-file may write the buffer to its file: the help text never
// goes back over the help file (write-file may put it anywhere), and in
// restricted mode only the files named on the command line are written.
static int maysave() {
    if (curbp->flags & BUF_HELP) {
        mlwrite("[The help text is saved only by write-file]");
        return STATUS_FALSE;
    }
    if (restflag && std::find(argfiles.begin(), argfiles.end(), curbp->file_name) == argfiles.end())
        return resterr();
    return STATUS_TRUE;
}

int filesave(int, int) {
    if (curbp->modes & MODE_VIEW)
        return rdonly();
    if ((curbp->flags & BUF_CHANGED) == 0)
        return STATUS_TRUE;
    if (curbp->file_name.empty()) {
        mlwrite("No file name");
        return STATUS_FALSE;
    }
    int s = maysave();
    return s == STATUS_TRUE ? saveto(curbp->file_name) : s;
}

// A file that exists and is not the buffer's own is overwritten only if
// the user agrees; "n" writes nothing.
static int mayoverwrite(const std::string& fname) {
    struct stat st;
    if (stat(fname.c_str(), &st) != 0 || samefile(fname, curbp->file_name))
        return STATUS_TRUE;
    int s = mlyesno("File exists; overwrite it");
    if (s == STATUS_FALSE)
        mlwrite("[Not written]");
    return s;
}

int filewrite(int, int) {
    std::string fname;
    int s = askfile("Write file: ", fname);
    if (s == STATUS_TRUE)
        s = mayoverwrite(fname);
    return s == STATUS_TRUE ? saveto(fname) : s;
}

// An empty reply clears the file name.
int filename(int, int) {
    if (restflag)
        return resterr();
    std::string fname;
    int s = mlreply("Name: ", fname, FILE_NAME_MAX + 1, REPLY_FILE);
    if (s == STATUS_ABORT)
        return s;
    curbp->file_name = fname;
    modeshown(curbp);
    curbp->modes &= ~MODE_VIEW;
    return STATUS_TRUE;
}
