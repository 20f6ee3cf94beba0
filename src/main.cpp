#include "panel/startup.h"

int main(int argc, char** argv) { return vimble::run_vimble(argc, argv); }
