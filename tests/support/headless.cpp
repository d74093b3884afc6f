/*
 * Brings up Allegro with no display for the tests and resets input between them. The first
 * headless_allegro() call installs the system, the bitmaps, the colours and the key watching;
 * every later call only clears the pictures and releases keys. ScriptedIdle swaps the loop's idle
 * step for one that hands a running pass count to a test's feed, and puts rest_between_ticks back
 * when destroyed. The feed and the count are file-scope state, so a second ScriptedIdle replaces
 * the first one's feed and restarts the count.
 */
#include "headless.h"

#include <cerrno>
#include <cstdlib>

namespace {

BITMAP* fake_screen = nullptr;
std::function<void(int)> idle_feed;
int idle_passes = 0;

// The feed gets the count before it is raised, so the first idle pass sees 0.
void scripted_idle() {
    idle_feed(idle_passes++);
}

} // namespace

void headless_allegro() {
    static bool started = false;
    if (!started) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
            abort();
        set_color_depth(32);
        fake_screen = create_bitmap(800, 600);
        buffer = create_bitmap(BUFFER_W, BUFFER_H);
        black = makecol(0, 0, 0);
        bgcol = makecol(0, 0, 0);
        amber = makecol(213, 140, 37);
        watch_key_presses();
        started = true;
    }
    screen = fake_screen;
    clear_to_color(buffer, bgcol);
    clear_to_color(screen, bgcol);
    send_whole_picture_next(); // the screen was cleared behind the presenter's back
    release_all_keys();
}

void release_all_keys() {
    // Only keys still down get a release notice; then every entry is cleared.
    for (int k = 0; k < KEY_MAX; ++k) {
        if (key[k])
            note_key(k | 0x80); // as the keyboard's thread tells of a key let go
        key[k] = 0;
    }
    forget_presses();
    mouse_b = 0;
}

void run_ticks(void (*logic)(), const std::vector<std::vector<int>>& ticks) {
    for (const std::vector<int>& held : ticks) {
        // Every tick starts with no key down, so a key held over two ticks must be in both
        // entries: {{KEY_LEFT}, {KEY_LEFT}} holds it for two calls of logic.
        release_all_keys();
        for (int k : held)
            key[k] = 1;
        logic();
    }
    release_all_keys();
}

BITMAP* flat_bitmap(int w, int h, int r, int g, int b) {
    BITMAP* bmp = create_bitmap(w, h);
    clear_to_color(bmp, makecol(r, g, b));
    return bmp;
}

Rgb pixel_rgb(BITMAP* bmp, int x, int y) {
    int c = getpixel(bmp, x, y);
    return {getr32(c), getg32(c), getb32(c)};
}

ScriptedIdle::ScriptedIdle(std::function<void(int pass)> feed) {
    idle_feed = std::move(feed);
    idle_passes = 0;
    loop_idle = scripted_idle;
}

ScriptedIdle::~ScriptedIdle() {
    loop_idle = rest_between_ticks;
    idle_feed = nullptr;
}

int ScriptedIdle::passes() const {
    return idle_passes;
}

void headless_sound() {
    headless_allegro();
    static bool installed = false;
    if (!installed) {
        if (install_sound(DIGI_NONE, MIDI_NONE, nullptr) != 0)
            abort();
        installed = true;
    }
    // The driver is installed once per process, but the flag is set on every call, and the blip
    // (16-bit, mono, 64 frames at 11025 Hz) is made only while `sample` is null.
    sound_installed = true;
    if (!sample)
        sample = create_sample(16, 0, 11025, 64);
}
