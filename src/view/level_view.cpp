// The day on screen.
#include "day/day.h"
#include "view/view.h"

void LevelLoop::draw() { clear_to_color(buffer, black); }
