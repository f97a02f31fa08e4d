#include "file/file.h"

#include <cerrno>
#include <sys/stat.h>

#include "file/fileio.h"
#include "file/identity.h"
#include "file/positions.h"
#include "file/recovery.h"
#include "input/input.h"
#include "input/main.h"
#include "input/signals.h"
#include "screen/display.h"
#include "screen/tcap.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/notice.h"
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
        Line* lp = curwp->dot_line;
        for (int i = curwp->rows / 2; i > 0 && lp->prev != curbp->header; --i)
            lp = lp->prev;
        curwp->top_line = lp;
        curwp->flags |= WIN_MODE | WIN_HARD;
        mlwrite("[Old buffer]");
        return STATUS_TRUE;
    }
    std::string bname = makename(fname);
    Buffer* bp;
    while ((bp = bfind(bname, false, 0)) != nullptr) {
        int s = mlreply("Buffer name: ", bname, BUFFER_NAME_MAX + 1);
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

// A file that could not be read whole (unreadable, not a plain file, a read
// error or no memory partway) leaves its buffer marked, so that a save does
// not silently put the part over the whole.
int readin(std::string fname) {
    int s = bclear(curbp);
    if (s != STATUS_TRUE)
        return s;
    curbp->flags &= ~(BUF_TEMP | BUF_CHANGED | BUF_PARTIAL);
    curbp->file_name = fname;
    term.kclose();
    int result = openforread(fname, "[New file]");
    if (result == FF_OK) {
        mlwrite("[Reading file]");
        long count;
        result = readlines(curbp->header, count);
        ffclose();
        if (result != FF_ERROR && result != READ_ABORTED)
            readsummary("Read", result, count);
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

// The lines go in before the dot line, whatever dot's offset, and end up
// between mark and dot.
int ifile(const std::string& fname) {
    lchange(WIN_HARD);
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

// Creates a new emergency file: the base name, else the base name with
// ".1", ".2", ... added; never an existing file.
static int createsave(const std::string& base, std::string& name) {
    for (int i = 0; i < SAVE_TRIES; ++i) {
        name = i == 0 ? base : base + "." + std::to_string(i);
        if (ffwcreate(name) == FF_OK)
            return FF_OK;
        if (fferr != EEXIST)
            return FF_ERROR;
    }
    return FF_ERROR;
}

// Writes one buffer to an emergency file beside its own file (or in the
// working directory when it has none, or when its own directory refuses);
// returns the line that reports it.
static std::string reportsave(const Buffer* bp) {
    std::string name;
    int s = FF_ERROR;
    if (!bp->file_name.empty())
        s = createsave(bp->file_name + ".save", name);
    if (s != FF_OK)
        s = createsave("vedra.save", name);
    if (s == FF_OK) {
        long count;
        s = putlines(bp, count);
        if (ffclose() != FF_OK)
            s = FF_ERROR;
    }
    if (s != FF_OK)
        return "vedra: could not save buffer " + bp->name + ": " + ffreason() + "\n";
    recoverydropsafe(bp);
    return "vedra: saved buffer " + bp->name + " in " + name + "\n";
}

std::string emergencysave() {
    std::string report;
    for (const Buffer* bp = bheadp; bp != nullptr; bp = bp->next)
        if ((bp->flags & BUF_CHANGED) && !(bp->flags & BUF_TEMP))
            report += reportsave(bp);
    return report;
}

// How every file command but save-file starts: refused in restricted
// mode (and, for a command that changes the text, in VIEW mode), else the
// file name is asked for.
static int askfile(const char* prompt, std::string& fname, bool changes = false) {
    if (restflag)
        return resterr();
    if (changes && (curbp->modes & MODE_VIEW))
        return rdonly();
    return mlreply(prompt, fname, FILE_NAME_MAX + 1);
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
        curbp->file_name = fname;
        curbp->flags &= ~(BUF_CHANGED | BUF_PARTIAL);
        curbp->disk = fflaststamp();
        recoverysaved(curbp);
        modeshown(curbp);
    }
    return s;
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
    return saveto(curbp->file_name);
}

int filewrite(int, int) {
    std::string fname;
    int s = askfile("Write file: ", fname);
    return s == STATUS_TRUE ? saveto(fname) : s;
}

// An empty reply clears the file name.
int filename(int, int) {
    if (restflag)
        return resterr();
    std::string fname;
    int s = mlreply("Name: ", fname, FILE_NAME_MAX + 1);
    if (s == STATUS_ABORT)
        return s;
    curbp->file_name = fname;
    modeshown(curbp);
    curbp->modes &= ~MODE_VIEW;
    return STATUS_TRUE;
}
