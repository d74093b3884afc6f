// Input: the keyboard and a gamepad, read once per tick, and the key edge
// every scene counts its presses with.
#pragma once

// A gamepad plays as the keyboard does: the d-pad or left stick for the
// arrows, the first button for Space, the second button for Escape; Start
// pauses, as P and Pause do.
extern bool gamepad_installed; // Allegro found at least one joystick

void install_gamepad(); // after install_timer; no joystick is no fault
// Hears every key going down or up as it happens (after install_keyboard),
// so that a press between two ticks is not lost; keeps P and Pause out of the
// keyboard buffer.
void watch_key_presses();
// The keyboard thread's word on one key: its scancode, 0x80 added when let go.
void note_key(int scancode);
// Reads the pads: at every pass of the loop and at the start of every tick,
// so that a quick press of a button is seen too.
void poll_gamepad();
// At the start of every tick: the pads read once more, and every key that went
// down since the tick before taken as down for this tick, even if let go since.
void read_tick_input();
// Key k is down on the keyboard or on a pad, or went down since the tick
// before. Enter pressed with Alt held does not count until released: Alt+Enter
// switches between full screen and a window.
bool held(int k);
// A key edge: true when `down` is true and `flag` clear; then `flag` = `down`.
// Each scene sets its flags on entry, so a key held from the scene before
// counts only once released and pressed again.
bool edge(bool down, bool& flag);
bool pressed(int k, bool& flag); // edge(held(k), flag)
// The intro's "any key": a key waiting in the keyboard buffer or any pad
// button (Start aside) down, or pressed since the tick before.
bool any_key();
// Presses of P, Pause or a pad's Start since the last call.
int take_pause_presses();
// Drops every press not yet taken (the game pauses or goes on again).
void forget_presses();
