// What the command line asks of the game, read before Allegro starts.
#pragma once

#include <cstdio>

// With no arguments the game opens full screen as it always has.
struct Options {
    bool start_windowed = false; // --window: start in a window instead of full screen
    int window_scale = 0;        // --scale N: the window's whole factor; 0 = the largest that fits
};

// Reads the command line into `options`. Returns -1 when the game is to
// start; otherwise the exit status, having written the usage or the version
// to `out` (0) or one line and the usage to `err` (2).
int read_command_line(int argc, char** argv, Options& options, FILE* out = stdout,
                      FILE* err = stderr);
