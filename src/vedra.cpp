#include "input/bind.h"
#include "input/main.h"
#include "syntax/synlist.h"

// The help and syntax directories the build installs into, and for a
// program run from its build tree, the source tree's doc/ and syntax/
// (its definitions before any installed ones).
int main(int argc, char** argv) {
    addhelpdir(VEDRA_HELP_DIR);
#ifdef VEDRA_DOC_DIR
    addhelpdir(VEDRA_DOC_DIR);
#endif
#ifdef VEDRA_SOURCE_SYNTAX_DIR
    addsyntaxdir(VEDRA_SOURCE_SYNTAX_DIR);
#endif
    addsyntaxdir(VEDRA_SYNTAX_DIR);
    return vedramain(argc, argv);
}
