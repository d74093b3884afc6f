// The day as a scene: the keys read through the frame, the day's rules run
// on them, what the rules ask of the platform done, and the day drawn.
#pragma once

#include "day/day.h"

struct LevelLoop {
    static Day day; // the day being played

    static void initialize();
    static void logic();
    static void draw();
    static bool quitcondition();
};

// The keys of this tick as the day reads them, from the frame's input.
DayKeys read_day_keys();
