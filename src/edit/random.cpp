#include "edit/random.h"

int fillcol = 72;
int tabsize = 4;
