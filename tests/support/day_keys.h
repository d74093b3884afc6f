// The day's keys held through Allegro's key[], for driving the day as a scene.
#pragma once

#include "day_script.h"

// Holds exactly these keys down in key[] and releases all others.
void hold_keys(Keys keys);
