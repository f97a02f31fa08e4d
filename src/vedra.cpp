#include "input/main.h"

int main(int argc, char** argv) { return vedramain(argc, argv); }
