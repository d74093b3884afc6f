// The display: full screen at the desktop's own size (where a window manager
// runs, the size of one monitor) with the picture enlarged by the largest
// whole factor that fits, centred on black; or a window of a whole multiple of
// the picture; Alt+Enter switches between the two. The window's close button
// ends the game, and so, with status 1, does the X server going away under it;
// SIGTERM, SIGINT and SIGHUP end it between two ticks.
#include "frame/display.h"

#include "frame/desktop.h"
#include "frame/frame.h"
#include "frame/presenter.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int screen_scale = 5;
int screen_x = 0;
int screen_y = 0;
bool windowed = false;
int window_factor_used = 5;

namespace {

int desktop_w = 0, desktop_h = 0;       // 0 when the desktop's size could not be read
bool toggle_held = false;               // Alt+Enter was down at the previous look
std::atomic<bool> close_asked{false};   // the window's close button was clicked
volatile sig_atomic_t signal_asked = 0; // a signal asked the game to end: its number

// Called on Allegro's X event thread: only noted for the game's thread.
void on_close_button() {
    close_asked = true;
}

// Only noted; the handler is reset as it runs, so a second signal of the
// kind ends the game at once even where it waits (a message box).
void on_end_signal(int sig) {
    signal_asked = sig;
}

// Allegro shuts itself down (the screen, the sound) and the game ends by the
// signal that asked, as a program that does not catch it would.
[[noreturn]] void end_by_signal(int sig) {
    allegro_exit();
    signal(sig, SIG_DFL);
    raise(sig);
    _exit(128 + sig);
}

bool set_mode(int card, int w, int h) {
    if (set_gfx_mode(card, w, h, 0, 0) != 0)
        return false;
    const Placement p = place_picture(SCREEN_W, SCREEN_H);
    screen_scale = p.scale;
    screen_x = p.x;
    screen_y = p.y;
    windowed = card == GFX_AUTODETECT_WINDOWED;
    if (windowed)
        leave_the_pointer_alone();
    return p.scale > 0;
}

// Where a window manager runs: the game's window at the monitor's size, shown
// full screen there by the window manager.
bool open_managed_full_screen(const Monitor& m) {
    if (place_picture(m.w, m.h).scale <= 0)
        return false;
    before_full_screen(m);
    if (!set_mode(GFX_AUTODETECT_WINDOWED, m.w, m.h)) {
        before_window();
        return false;
    }
    windowed = false;
    after_full_screen(m);
    return true;
}

bool open_full_screen() {
    if (desktop.managed) {
        // From a window, on the monitor that holds it; at start-up, on the one
        // chosen then.
        if (gfx_driver && windowed)
            desktop.monitor = monitor_for_full_screen(true);
        if (open_managed_full_screen(desktop.monitor))
            return true;
    }
    const Placement p = place_picture(desktop_w, desktop_h);
    if (p.scale > 0 && set_mode(GFX_AUTODETECT_FULLSCREEN, desktop_w, desktop_h))
        return true;
    return set_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600);
}

bool open_window() {
    const int f = window_factor_used;
    if (desktop.managed)
        before_window();
    const bool from_full = desktop.full;
    if (!set_mode(GFX_AUTODETECT_WINDOWED, BUFFER_W * f, BUFFER_H * f) &&
        !(f != 5 && set_mode(GFX_AUTODETECT_WINDOWED, 800, 600)))
        return false;
    // Back from full screen, the window opens on the monitor full screen was on.
    if (desktop.managed && from_full)
        centre_window_on(desktop.monitor);
    desktop.full = false;
    return true;
}

// Xlib's own handler prints several lines and calls exit(), whose handlers
// then wait on the connection that has gone (Allegro's X driver hangs or
// aborts there): say it once and leave at once.
int display_gone(Display*) {
    static const char line[] = "charles: the display has gone away; the game ends\n";
    ssize_t said = write(STDERR_FILENO, line, sizeof line - 1);
    (void)said;
    _exit(1);
}

} // namespace

Placement place_picture(int w, int h) {
    const int f = std::min(w / BUFFER_W, h / BUFFER_H);
    if (f < 1)
        return {0, 0, 0};
    return {f, (w - BUFFER_W * f) / 2, (h - BUFFER_H * f) / 2};
}

int window_factor(int desk_w, int desk_h, int asked) {
    const int fits = std::min(desk_w / BUFFER_W, desk_h / BUFFER_H);
    if (fits < 1) // the desktop's size is not known: the window of old, or what was asked
        return asked > 0 ? asked : 5;
    if (asked > 0)
        return std::min(asked, fits);
    // Room for the desktop's panels and the window's frame: a tenth of each side.
    const int comfortable = std::min(desk_w * 9 / 10 / BUFFER_W, desk_h * 9 / 10 / BUFFER_H);
    return std::max({comfortable, std::min(5, fits), 1});
}

void watch_display() {
    XSetIOErrorHandler(display_gone);
    set_close_button_callback(on_close_button);
    // Allegro's own handlers for these abort or crash the game; Ctrl+Alt+End
    // (Allegro's) sends SIGTERM.
    struct sigaction end = {};
    end.sa_handler = on_end_signal;
    end.sa_flags = SA_RESETHAND | SA_RESTART;
    sigemptyset(&end.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &end, nullptr);
    signal(SIGQUIT, SIG_DFL);
}

bool open_display(const DisplaySettings& settings) {
    const int window_scale = settings.window_scale;
    if (get_desktop_resolution(&desktop_w, &desktop_h) != 0)
        desktop_w = desktop_h = 0;
    if (desktop.managed) {
        // Full screen and the window both take the measure of one monitor:
        // the one holding the pointer.
        desktop.monitor = monitor_for_full_screen(false);
        if (desktop.monitor.w > 0 && desktop.monitor.h > 0) {
            desktop_w = desktop.monitor.w;
            desktop_h = desktop.monitor.h;
        }
    }
    window_factor_used = window_factor(desktop_w, desktop_h, window_scale);
    if (window_scale > window_factor_used)
        fprintf(stderr,
                "charles: a window %d times the picture (%dx%d) is larger than the %dx%d desktop; "
                "it opens %d times (%dx%d)\n",
                window_scale, BUFFER_W * window_scale, BUFFER_H * window_scale, desktop_w,
                desktop_h, window_factor_used, BUFFER_W * window_factor_used,
                BUFFER_H * window_factor_used);
    if (settings.start_windowed && open_window())
        return true;
    if (open_full_screen())
        return true;
    return !settings.start_windowed && open_window();
}

bool pointer_spot(int x, int y, int& screen_px, int& screen_py) {
    if (windowed)
        return false;
    screen_px = screen_x + x * screen_scale / 5;
    screen_py = screen_y + y * screen_scale / 5;
    return true;
}

void place_pointer(int x, int y) {
    int sx = 0, sy = 0;
    if (pointer_spot(x, y, sx, sy))
        position_mouse(sx, sy);
}

void show_picture() {
    acquire_bitmap(screen);
    enlarge_onto_screen();
    release_bitmap(screen);
}

void switch_display() {
    const bool to_window = !windowed;
    bool open = to_window ? open_window() : open_full_screen();
    if (!open) // back to what there was
        open = to_window ? open_full_screen() : open_window();
    if (!open) {
        fprintf(stderr, "charles: the display could not be opened again (%s); the game ends\n",
                allegro_error);
        _exit(1);
    }
    // The keys that asked for the switch may be let go while the new window
    // is not yet the one that hears them: start from all keys up.
    clear_keybuf();
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    show_picture();
}

void poll_display() {
    if (signal_asked)
        end_by_signal(signal_asked);
    // The window's close button ends the game as Exit on the title does.
    if (close_asked)
        exit(0);
    const bool down = (key[KEY_ALT] || key[KEY_ALTGR]) && (key[KEY_ENTER] || key[KEY_ENTER_PAD]);
    if (down && !toggle_held && gfx_driver)
        switch_display();
    toggle_held = down;
}
