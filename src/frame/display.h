// The display: full screen at the desktop's size or a window of a whole
// multiple of the picture, where the picture lies on it, and Alt+Enter
// between the two.
#pragma once

constexpr int MAX_WINDOW_SCALE = 18; // 2880x2160, the height of a 3840x2160 screen

// What the player asked of the display at start-up; with nothing asked the
// game opens full screen as it always has.
struct DisplaySettings {
    bool start_windowed = false; // start in a window instead of full screen
    int window_scale = 0;        // the window's whole factor; 0 = the largest that fits
};

// Where the picture is on the screen: enlarged `screen_scale` times, its
// top-left corner at (`screen_x`, `screen_y`), black around it. Full screen
// takes the desktop's size; on an 800x600 screen the picture fills it at x5.
extern int screen_scale;       // whole factor, 1 and up (5 on 800x600)
extern int screen_x, screen_y; // screen pixels
extern bool windowed;          // the game is in a window, not full screen
extern int window_factor_used; // the factor a window opens at, as chosen at start-up

struct Placement {
    int scale, x, y; // scale 0: the picture does not fit at all
};
// The largest whole factor at which the 160x120 picture fits a w x h screen,
// and where it sits centred.
Placement place_picture(int w, int h);
// The factor of a window on a desk_w x desk_h desktop (0 x 0 when unknown):
// `asked` when it fits on the desktop, else the largest that fits; with
// nothing asked, the largest that leaves a tenth of each side free for the
// desktop's panels and the window's frame, and at least 5 where 5 fits.
int window_factor(int desk_w, int desk_h, int asked);
// Opens the display at start-up: full screen at the desktop's size, else
// 800x600 full screen, else a window (asked for a window, the window first).
bool open_display(const DisplaySettings& settings);
// From then on Xlib's fatal connection errors end the game at once with
// status 1 and one line on stderr, and the window's close button is heard.
void watch_display();
// Between ticks: Alt+Enter makes full screen a window and back; the window's
// close button ends the game (status 0).
void poll_display();
void switch_display();
// The buffer, enlarged, on the screen at once and whole (no jitter, no tick).
void show_picture();
// The point (x, y) of the designed 800x600 screen as it lies on the screen
// now, in the picture wherever it is enlarged; false in a window, where the
// desktop's pointer is the player's own.
bool pointer_spot(int x, int y, int& screen_px, int& screen_py);
// The mouse pointer to that point, in full screen only.
void place_pointer(int x, int y);
