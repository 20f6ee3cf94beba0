#pragma once
namespace vimble {
// Runs the program: start-up, the panel, the event loop. Returns the exit code.
int run_vimble(int argc, char** argv);
}
