// Allegro without a display, for tests: SYSTEM_NONE, 32-bit memory bitmaps,
// `buffer`, the colours, and `screen` pointed at an 800x600 memory bitmap.
#pragma once

#include "frame/loop.h"

#include <functional>
#include <initializer_list>
#include <vector>

// Starts headless Allegro once per process; every later call only resets
// `buffer` and `screen` to black (and has the next presentation send the
// whole picture) and releases all keys. Safe to call from every fixture's
// SetUp. A test that draws on `screen` itself calls send_whole_picture_next().
void headless_allegro();

// Releases every key and the mouse buttons.
void release_all_keys();

// Calls a scene's `logic` once per entry of `ticks`, with exactly that
// entry's keys (KEY_ codes) down; every key is up again afterwards.
void run_ticks(void (*logic)(), const std::vector<std::vector<int>>& ticks);

// A bitmap of w x h filled with one colour.
BITMAP* flat_bitmap(int w, int h, int r, int g, int b);

// Red, green and blue of a pixel of a 32-bit bitmap.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
Rgb pixel_rgb(BITMAP* bmp, int x, int y);

// Drives loop<T>() without a timer: every time the loop would sleep, `feed` is
// called with the number of idle passes so far and may set keys and add ticks
// to `speed_count`. Restores the real idle when it goes out of scope.
class ScriptedIdle {
public:
    explicit ScriptedIdle(std::function<void(int pass)> feed);
    ~ScriptedIdle();
    int passes() const;
};

// Installs Allegro's null sound driver (headless: nothing reaches a speaker,
// but streams and samples are made and started like on a real card) and gives
// the game a short silent blip, so the cues can be watched.
void headless_sound();
