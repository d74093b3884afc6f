// The desktop around the game: the window's name, class and icon, the
// monitors, and full screen as the window manager's state of the game's window.
#pragma once

#include <cstdint>
#include <vector>

// One monitor of the X screen, in root-window pixels.
struct Monitor {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window's class, as the desktop entry names it (StartupWMClass).
constexpr const char* WINDOW_CLASS_NAME = "charles";
constexpr const char* WINDOW_CLASS = "Charles";
// The sizes of the icon put on the window, each a whole multiple of a drawing.
constexpr int WINDOW_ICON_SIZES[] = {16, 32, 48, 64, 128};

// The icon at `size` pixels (16, 32, 48, 64, 128...), row by row, as
// 0xAARRGGBB: the installed icon of that size.
std::vector<uint32_t> window_icon(int size);
// The window's `_NET_WM_ICON`: for every size its width, height and pixels.
std::vector<unsigned long> window_icon_property();
// The 32-pixel drawing as an XPM, the icon of the window's older hints.
std::vector<const char*> window_icon_xpm();

// The index of the monitor holding the point (x, y), or -1.
int monitor_holding(const std::vector<Monitor>& monitors, int x, int y);
// The monitor full screen takes: the one holding `point` (the pointer, or the
// middle of the window), else the primary one (`primary`, -1 when not known),
// else the first. An empty list gives a monitor of no size.
Monitor choose_monitor(const std::vector<Monitor>& monitors, int x, int y, int primary);

struct DesktopState {
    bool managed = false; // a window manager that can show a window full screen runs
    bool full = false;    // the game's window is full screen through it
    Monitor monitor;      // the monitor full screen is on, or was last on
};
extern DesktopState desktop;

// Before allegro_init: the window's class and its older icon hint.
void name_the_window();
// After allegro_init: the icon, and whether a window manager runs that shows
// a window full screen (EWMH `_NET_WM_STATE_FULLSCREEN`).
void dress_the_window();
// The monitor full screen is to take: at start-up the one holding the
// pointer, from a window the one holding the window's middle.
Monitor monitor_for_full_screen(bool from_window);
// Before and after the game's window is opened at the monitor's size: asks
// the window manager to show it full screen there.
void before_full_screen(const Monitor& m);
void after_full_screen(const Monitor& m);
// Before the game's window is opened as a window: no full-screen state left
// on it for the window manager to read.
void before_window();
// After Allegro opened its window (a window, or full screen through the window
// manager): Allegro places its mouse in the middle when a mode is set and then
// warps the desktop's pointer after it; the pointer stays where the player has it.
void leave_the_pointer_alone();
// After a window was opened: it goes to the middle of `m` (where full screen
// was), wherever the window manager first put it.
void centre_window_on(const Monitor& m);
