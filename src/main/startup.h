// Start-up and the fixed order of scenes.
#pragma once

#include "main/options.h"

// Starts Allegro, the sound, the timer and the display (as `options` ask),
// makes the colours and `buffer` and loads the sheets. Returns false (having
// said why on stderr) when the game cannot run: no display, or a sheet that
// would not load.
bool init(int argc, char** argv, const Options& options = Options());
// The fixed order of scenes: the intro once, then title, interlude, day and
// interlude until the player leaves from the title.
void run_sequence();
// One cycle of the sequence after the intro; false when the player left.
bool run_cycle();
