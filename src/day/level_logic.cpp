// The day's tick. For now the day is an empty room that a fresh Escape ends.
#include "day/day.h"
#include "screens/screens.h"

void LevelLoop::initialize() {
    escpressed = true;
    quit = false;
    finishedtitle = false;
    playmusic(0);
}

void LevelLoop::logic() {
    if (key[KEY_ESC] && !escpressed)
        quit = true;
    if (!key[KEY_ESC])
        escpressed = false;
}

bool LevelLoop::quitcondition() { return quit || finishedtitle; }
