#include <unistd.h>

#include <string>

#include "input/bind.h"
#include "input/main.h"
#include "syntax/synlist.h"

// A directory given relative to the one the program itself is in.
static std::string besideprogram(const std::string& relative) {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path)
        return relative;
    std::string dir(path, static_cast<size_t>(n));
    return dir.substr(0, dir.rfind('/') + 1) + relative;
}

// The help directory the build installs into and the syntax directory
// installed beside the program's, and for a program run from its build
// tree, the source tree's doc/ and syntax/ (its definitions before any
// installed ones).
int main(int argc, char** argv) {
    addhelpdir(VEDRA_HELP_DIR);
#ifdef VEDRA_DOC_DIR
    addhelpdir(VEDRA_DOC_DIR);
#endif
#ifdef VEDRA_SOURCE_SYNTAX_DIR
    addsyntaxdir(VEDRA_SOURCE_SYNTAX_DIR);
#endif
    addsyntaxdir(besideprogram(VEDRA_SYNTAX_FROM_BIN));
    return vedramain(argc, argv);
}
