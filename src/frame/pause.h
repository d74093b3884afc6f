// The pause: on P, Pause or a pad's Start, and while the game's window has
// lost a focus it had.
#pragma once

#include <allegro.h>

// The game pauses on P, Pause or a pad's Start, and while its window has lost
// a focus it had (or is minimised or hidden); no tick runs, the music holds
// and the picture says "paused". It goes on where it stopped on the same key
// or when the focus comes back; the paused time is not made up.
struct PauseState {
    bool by_key = false;           // P, Pause or Start: the same key goes on
    bool by_focus = false;         // the window lost the focus it had, or is hidden
    bool had_focus = false;        // the window has had the focus since it opened
    bool shown = false;            // the paused picture is up and the music held
    bool seen_windowed = false;    // the display at the last look: a window...
    BITMAP* seen_screen = nullptr; // ...and its screen bitmap
};
extern PauseState pause_state;
// Where the focus went, from Allegro's display-switch callbacks (on its X
// event thread): only noted there, and looked at between ticks.
void watch_focus(); // once the display is open
// Whether the game's window has the keyboard now (has): the focus, a grab, or
// a focus that follows the pointer, and the window shown; and whether the
// focus was given to the game's window itself (given). Replaced by tests; the
// game has it when there is no X display to ask.
struct FocusLook {
    bool has = true;
    bool given = false;
};
extern FocusLook (*focus_look)();
// The focus changed (in: it came to the game), as the callbacks report it.
void note_focus(bool in);
// Once per pass of the loop: takes the pause keys and the focus news, pauses
// or goes on, and tells whether the game is paused.
bool hold_while_paused();
// The picture with "paused" over it, as it is shown while paused.
void draw_paused_picture(BITMAP* picture);
