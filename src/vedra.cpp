#include "input/bind.h"
#include "input/main.h"

// The help directory the build installs into, and for a program run from
// its build tree, the source tree's doc/.
int main(int argc, char** argv) {
    addhelpdir(VEDRA_HELP_DIR);
#ifdef VEDRA_DOC_DIR
    addhelpdir(VEDRA_DOC_DIR);
#endif
    return vedramain(argc, argv);
}
