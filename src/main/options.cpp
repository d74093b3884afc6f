// What the command line asks of the game.
#include "frame/frame.h"

bool start_windowed = false;
int window_scale = 0;
