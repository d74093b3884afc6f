// The keys the scenes read, from the keyboard or from a gamepad, and the key
// edge every scene counts its presses with. A press that goes down and up
// between two ticks is not lost: it reads as down at the next tick, once.
#include "frame/input.h"

#include <allegro.h>

#include <atomic>

bool gamepad_installed = false;

namespace {

// What the keyboard's own thread (Allegro's X event thread) saw between two
// ticks. Only atomics cross between the two threads.
struct KeyboardPresses {
    std::atomic<bool> fresh[KEY_MAX] = {};  // went down, not by auto-repeat, since the last tick
    std::atomic<bool> down[KEY_MAX] = {};   // as the keyboard thread last heard it, to tell repeats
    std::atomic<bool> let_go[KEY_MAX] = {}; // went up since the last tick
    std::atomic<int> pause_presses{0};      // P or Pause went down
    std::atomic<unsigned> heard{0};         // presses heard so far, to number them
    std::atomic<unsigned> order[KEY_MAX] = {}; // the number of the key's last fresh press
};
KeyboardPresses keyboard_presses;

// The keys a pad stands in for, in this order.
constexpr int PAD_KEYS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_ESC};
constexpr int PAD_KEY_COUNT = sizeof PAD_KEYS / sizeof PAD_KEYS[0];

// What the game's thread read of the pads at every pass of the loop, and
// the presses the tick under way takes as down.
struct TickPresses {
    bool tapped[KEY_MAX] = {};          // went down since the tick before (keyboard or pad)
    bool was_down[KEY_MAX] = {};        // the tick before read the key down
    bool was_key_down[KEY_MAX] = {};    // ...and the key was down then, not only tapped
    bool carried[KEY_MAX] = {};         // a tap kept for the next tick: this one reads the key up
    bool pad_down[PAD_KEY_COUNT] = {};  // the pad showed the key at the last poll
    bool pad_fresh[PAD_KEY_COUNT] = {}; // the pad pressed the key since the last tick
    bool pad_any_down = false;          // some button (Start aside) at the last poll
    bool pad_any_fresh = false;         // ...went down since the last tick
    bool pad_any_tapped = false;        // ...for the tick under way
    bool pad_start_down = false;        // Start at the last poll
    int pad_start_presses = 0;          // Start went down, not yet taken by the pause
};
TickPresses tick_presses;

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

// Button b of any pad (the first is Space, the second Escape); with b < 0,
// Start.
bool pad_button(int b) {
    if (!gamepad_installed)
        return false;
    for (int j = 0; j < num_joysticks; ++j)
        if (button(joy[j], b < 0 ? start_button(joy[j].num_buttons) : b))
            return true;
    return false;
}

// Key k as the pads show it now.
bool pad_holds(int k) {
    switch (k) {
    case KEY_LEFT:
        return pushed(0, false);
    case KEY_RIGHT:
        return pushed(0, true);
    case KEY_UP:
        return pushed(1, false);
    case KEY_DOWN:
        return pushed(1, true);
    case KEY_SPACE:
        return pad_button(0);
    case KEY_ESC:
        return pad_button(1);
    default:
        return false;
    }
}

// Any button of any pad but Start, which pauses.
bool pad_any_button() {
    if (!gamepad_installed)
        return false;
    for (int j = 0; j < num_joysticks; ++j)
        for (int b = 0; b < joy[j].num_buttons; ++b)
            if (joy[j].button[b].b && b != start_button(joy[j].num_buttons))
                return true;
    return false;
}

// P and Pause pause the game; they are no key of the scenes, so they never
// reach the keyboard buffer (where any key ends the caption).
int keep_pause_keys_out(int k) {
    const int scancode = k >> 8;
    return scancode == KEY_P || scancode == KEY_PAUSE ? 0 : k;
}
END_OF_STATIC_FUNCTION(keep_pause_keys_out)

} // namespace

void note_key(int scancode) {
    const int k = scancode & 0x7f;
    KeyboardPresses& p = keyboard_presses;
    if (scancode & 0x80) {
        p.down[k] = false;
        p.let_go[k] = true;
        return;
    }
    if (p.down[k].exchange(true))
        return; // auto-repeat of a key held down
    if (k == KEY_P || k == KEY_PAUSE)
        p.pause_presses.fetch_add(1);
    else if (k != KEY_ENTER ||
             !(key[KEY_ALT] || key[KEY_ALTGR])) { // Alt+Enter switches the display
        p.order[k] = p.heard.fetch_add(1) + 1;
        p.fresh[k] = true;
    }
}
END_OF_FUNCTION(note_key)

void watch_key_presses() {
    LOCK_VARIABLE(keyboard_presses);
    LOCK_FUNCTION(note_key);
    LOCK_FUNCTION(keep_pause_keys_out);
    keyboard_lowlevel_callback = note_key;
    keyboard_callback = keep_pause_keys_out;
}

void read_tick_input() {
    poll_gamepad();
    TickPresses& t = tick_presses;
    bool fresh[KEY_MAX], typed[KEY_MAX], let_go[KEY_MAX], pad_now[KEY_MAX] = {};
    unsigned order[KEY_MAX];
    for (int k = 0; k < KEY_MAX; ++k) {
        typed[k] = fresh[k] = keyboard_presses.fresh[k].exchange(false);
        let_go[k] = keyboard_presses.let_go[k].exchange(false);
        order[k] = keyboard_presses.order[k];
    }
    for (int i = 0; i < PAD_KEY_COUNT; ++i) {
        fresh[PAD_KEYS[i]] = fresh[PAD_KEYS[i]] || t.pad_fresh[i];
        pad_now[PAD_KEYS[i]] = t.pad_down[i];
        t.pad_fresh[i] = false;
    }
    // A key up again since a tick that read it down (let go since, or only
    // tapped then) and pressed again, perhaps still down: this tick reads it
    // up, the next one down, so that the key edges count the press as one of
    // its own. Every key pressed after it waits with it, so that the presses
    // keep their order (Down pressed again, then Space, moves before it
    // chooses).
    bool now[KEY_MAX], again[KEY_MAX];
    unsigned first_again = ~0u;
    for (int k = 0; k < KEY_MAX; ++k) {
        now[k] = key[k] || pad_now[k];
        again[k] = !t.carried[k] && fresh[k] && t.was_down[k] &&
                   (!now[k] || let_go[k] || !t.was_key_down[k]);
        if (again[k] && typed[k] && order[k] < first_again)
            first_again = order[k];
    }
    for (int k = 0; k < KEY_MAX; ++k) {
        if (t.carried[k]) {
            t.tapped[k] = true;
            t.carried[k] = false;
        } else if (again[k] || (typed[k] && order[k] > first_again)) {
            t.tapped[k] = false;
            t.carried[k] = true;
        } else {
            t.tapped[k] = fresh[k];
        }
        t.was_down[k] = (now[k] && !t.carried[k]) || t.tapped[k];
        t.was_key_down[k] = now[k];
    }
    t.pad_any_tapped = t.pad_any_fresh;
    t.pad_any_fresh = false;
}

int take_pause_presses() {
    const int presses = keyboard_presses.pause_presses.exchange(0) + tick_presses.pad_start_presses;
    tick_presses.pad_start_presses = 0;
    return presses;
}

void forget_presses() {
    for (int k = 0; k < KEY_MAX; ++k) {
        keyboard_presses.fresh[k] = false;
        keyboard_presses.let_go[k] = false;
    }
    keyboard_presses.pause_presses = 0;
    const bool start_down = tick_presses.pad_start_down;
    tick_presses = TickPresses();
    tick_presses.pad_start_down = start_down; // Start still held is no new press
}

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
    if (!gamepad_installed)
        return;
    poll_joystick();
    TickPresses& t = tick_presses;
    for (int i = 0; i < PAD_KEY_COUNT; ++i) {
        const bool down = pad_holds(PAD_KEYS[i]);
        t.pad_fresh[i] = t.pad_fresh[i] || (down && !t.pad_down[i]);
        t.pad_down[i] = down;
    }
    const bool any = pad_any_button();
    t.pad_any_fresh = t.pad_any_fresh || (any && !t.pad_any_down);
    t.pad_any_down = any;
    const bool start = pad_button(-1);
    if (start && !t.pad_start_down)
        ++t.pad_start_presses;
    t.pad_start_down = start;
}

bool held(int k) {
    if (k >= 0 && k < KEY_MAX && tick_presses.carried[k])
        return false;
    const bool tapped = k >= 0 && k < KEY_MAX && tick_presses.tapped[k];
    if (k == KEY_ENTER) { // Alt+Enter switches the display; it is no confirm press
        if (!key[k])
            enter_for_alt = false;
        else if (key[KEY_ALT] || key[KEY_ALTGR])
            enter_for_alt = true;
        return (key[k] && !enter_for_alt) || tapped;
    }
    return key[k] || pad_holds(k) || tapped;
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
    return keypressed() || pad_any_button() || tick_presses.pad_any_tapped;
}
