// The keys the scenes read, from the keyboard or from a gamepad, and the key
// edge every scene counts its presses with.
#include "frame/frame.h"

bool gamepad_installed = false;

namespace {

// Enter went down with Alt held (to switch the display): it does not count
// as Enter until released, even if Alt is let go first.
bool enter_for_alt = false;

// Which sticks of each pad steer. The first stick always does (the left
// stick, or the d-pad of a pad that has nothing else). A later stick steers
// only if it was centred when the pad was found: on common pads the d-pad
// shows as the last pair of axes, while the analogue triggers, which also
// show as axes, rest at one end and would otherwise hold a direction down.
bool steers[MAX_JOYSTICKS][MAX_JOYSTICK_STICKS];

bool centred(const JOYSTICK_STICK_INFO& stick) {
    for (int a = 0; a < stick.num_axis && a < 2; ++a)
        if (stick.axis[a].d1 || stick.axis[a].d2)
            return false;
    return true;
}

// The Start button's place among a pad's buttons, by how many it has: pads
// laid out like the Xbox pad report eleven (Start the eighth); PlayStation,
// Nintendo and most other pads report ten or more with Start the tenth.
int start_button(int num_buttons) {
    if (num_buttons == 11)
        return 7;
    if (num_buttons >= 10)
        return 9;
    return -1;
}

bool button(const JOYSTICK_INFO& pad, int b) {
    return b >= 0 && b < pad.num_buttons && pad.button[b].b;
}

// Axis 0 (x) or 1 (y) of any steering stick pushed towards its low (d1) or
// high (d2) end.
bool pushed(int axis, bool high) {
    if (!gamepad_installed)
        return false;
    for (int j = 0; j < num_joysticks; ++j)
        for (int s = 0; s < joy[j].num_sticks; ++s) {
            const JOYSTICK_STICK_INFO& stick = joy[j].stick[s];
            if (!steers[j][s] || axis >= stick.num_axis)
                continue;
            if (high ? stick.axis[axis].d2 : stick.axis[axis].d1)
                return true;
        }
    return false;
}

// The first button (Space) or the second and Start (Escape) of any pad.
bool pad_button(bool escape) {
    if (!gamepad_installed)
        return false;
    for (int j = 0; j < num_joysticks; ++j) {
        const JOYSTICK_INFO& pad = joy[j];
        if (escape ? button(pad, 1) || button(pad, start_button(pad.num_buttons)) : button(pad, 0))
            return true;
    }
    return false;
}

} // namespace

void install_gamepad() {
    gamepad_installed = install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0;
    if (!gamepad_installed)
        return;
    poll_joystick();
    for (int j = 0; j < num_joysticks; ++j)
        for (int s = 0; s < MAX_JOYSTICK_STICKS; ++s)
            steers[j][s] = s < joy[j].num_sticks && (s == 0 || centred(joy[j].stick[s]));
}

void poll_gamepad() {
    if (gamepad_installed)
        poll_joystick();
}

bool held(int k) {
    switch (k) {
    case KEY_LEFT:
        return key[k] || pushed(0, false);
    case KEY_RIGHT:
        return key[k] || pushed(0, true);
    case KEY_UP:
        return key[k] || pushed(1, false);
    case KEY_DOWN:
        return key[k] || pushed(1, true);
    case KEY_SPACE:
        return key[k] || pad_button(false);
    case KEY_ESC:
        return key[k] || pad_button(true);
    case KEY_ENTER: // Alt+Enter switches the display; it is no confirm press
        if (!key[k])
            enter_for_alt = false;
        else if (key[KEY_ALT] || key[KEY_ALTGR])
            enter_for_alt = true;
        return key[k] && !enter_for_alt;
    default:
        return key[k] != 0;
    }
}

bool edge(bool down, bool& flag) {
    const bool press = down && !flag;
    flag = down;
    return press;
}

bool pressed(int k, bool& flag) {
    return edge(held(k), flag);
}

bool any_key() {
    if (keypressed())
        return true;
    if (!gamepad_installed)
        return false;
    for (int j = 0; j < num_joysticks; ++j)
        for (int b = 0; b < joy[j].num_buttons; ++b)
            if (joy[j].button[b].b)
                return true;
    return false;
}
