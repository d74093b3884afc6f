/*
 * Stands in for a joystick driver. plug_in_pad() saves the system's joystick driver list once,
 * swaps in a one-entry list for this driver and reinstalls the gamepad. Each poll counts itself
 * and copies stand_in_pad into joy[0]. unplug_pad() restores the saved list and resets the state.
 */
#include "stand_in_pad.h"

PadState stand_in_pad;
int stand_in_polls = 0;

namespace {

void show_state() {
    num_joysticks = 1;
    JOYSTICK_INFO& pad = joy[0];
    pad.flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
    pad.num_sticks = stand_in_pad.num_sticks;
    pad.num_buttons = stand_in_pad.num_buttons;
    // Every stick and button slot up to Allegro's maximum is filled, not only the ones the pad
    // claims.
    for (int s = 0; s < MAX_JOYSTICK_STICKS; ++s) {
        pad.stick[s].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
        pad.stick[s].num_axis = 2;
        pad.stick[s].name = "stick";
        for (int a = 0; a < 2; ++a) {
            JOYSTICK_AXIS_INFO& axis = pad.stick[s].axis[a];
            const int p = stand_in_pad.push[s][a];
            // A push of -1, 0 or +1 becomes position -128, 0 or 128, with d1 set for the low end
            // and d2 for the high end.
            axis.pos = 128 * p;
            axis.d1 = p < 0;
            axis.d2 = p > 0;
            axis.name = a ? "y" : "x";
        }
    }
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; ++b) {
        pad.button[b].b = stand_in_pad.button[b];
        pad.button[b].name = "button";
    }
}

int pad_init() {
    show_state();
    return 0;
}
void pad_exit() {}
int pad_poll() {
    ++stand_in_polls;
    show_state();
    return 0;
}

constexpr int PAD_ID = AL_ID('T', 'E', 'S', 'T');
JOYSTICK_DRIVER pad_driver = {PAD_ID,   "",      "",      "Stand-in pad", pad_init, pad_exit,
                              pad_poll, nullptr, nullptr, nullptr,        nullptr};
// A one-driver list marked for autodetection, ended by a zero entry.
_DRIVER_INFO pad_list[] = {{PAD_ID, &pad_driver, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO* pad_drivers() {
    return pad_list;
}

_DRIVER_INFO* (*system_list)() = nullptr;
bool saved = false;

} // namespace

void plug_in_pad(const PadState& state) {
    if (!saved) {
        system_list = system_driver->joystick_drivers;
        saved = true;
    }
    remove_joystick();
    stand_in_pad = state;
    system_driver->joystick_drivers = pad_drivers;
    install_gamepad();
}

void unplug_pad() {
    remove_joystick();
    if (saved)
        system_driver->joystick_drivers = system_list;
    stand_in_pad = PadState();
    install_gamepad();
}
