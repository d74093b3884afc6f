// A gamepad for headless tests: a joystick driver of our own, handed to
// Allegro in place of the system's list, so that the game's own
// install_gamepad() and poll_gamepad() find and read it as they would a real
// pad. What the pad shows is set here and reaches joy[] only when polled.
#pragma once

#include "frame/input.h"

#include <allegro.h>

struct PadState {
    int num_sticks = 1; // each with two axes, x then y
    int num_buttons = 11;
    // Per stick and axis: -1 pushed to the low end (left, up), +1 to the high
    // end (right, down), 0 centred.
    int push[MAX_JOYSTICK_STICKS][2] = {};
    bool button[MAX_JOYSTICK_BUTTONS] = {};
};

// What the stand-in pad shows from its next poll on.
extern PadState stand_in_pad;
// Times Allegro has polled it.
extern int stand_in_polls;

// Plugs in the stand-in pad with `state` and runs the game's install_gamepad().
void plug_in_pad(const PadState& state);
// Unplugs it: the system's own driver list again (no joystick headless) and
// install_gamepad() run once more, which then finds nothing.
void unplug_pad();
