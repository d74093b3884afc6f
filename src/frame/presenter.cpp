// The timer's tick counter and the jittered, five-times-scaled presentation.
#include "frame/frame.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void increment_speed_counter() { speed_count.fetch_add(1); }
END_OF_FUNCTION(increment_speed_counter)

void jitter(BITMAP* bmp, int w, int h) {
    for (int i = 0; i < filteramount; ++i) {
        int x = rand() % (w - 2) + 1;
        int y = rand() % (h - 2) + 1;
        int x2 = x + (rand() % 2) * 2 - 1;
        int y2 = y + (rand() % 2) * 2 - 1;
        putpixel(bmp, x2, y2, getpixel(bmp, x, y));
    }
}

namespace {

constexpr int SCALE = 5;
constexpr int SHOWN_W = BUFFER_W * SCALE;
constexpr int SHOWN_H = BUFFER_H * SCALE;

// Allegro's stretch_blit goes through its general scaler a pixel at a time,
// and onto the X11 screen that is four-fifths of a whole tick's work. For the
// one scale the game uses, each buffer pixel simply becomes a 5x5 block:
// the buffer is enlarged into this picture, which then reaches the screen in
// one plain blit, pixel for pixel what stretch_blit would have drawn. Between
// two ticks only a few rows of the buffer change (a step, the noise over a
// lost need, the jitter), so only those rows are enlarged again; `shown`
// holds the buffer as it was last enlarged.
BITMAP* enlarged = nullptr;
BITMAP* shown = nullptr;
const BITMAP* shown_from = nullptr; // the buffer `shown` copies; another one starts afresh

bool can_enlarge() {
    if (!is_memory_bitmap(buffer) || bitmap_color_depth(buffer) != 32 || buffer->w != BUFFER_W ||
        buffer->h != BUFFER_H)
        return false;
    if (!enlarged)
        enlarged = create_bitmap_ex(32, SHOWN_W, SHOWN_H);
    if (!shown)
        shown = create_bitmap_ex(32, BUFFER_W, BUFFER_H);
    return enlarged && shown;
}

void enlarge_buffer() {
    const bool afresh = shown_from != buffer;
    shown_from = buffer;
    const size_t row_bytes = BUFFER_W * sizeof(uint32_t);
    for (int y = 0; y < BUFFER_H; ++y) {
        if (!afresh && memcmp(shown->line[y], buffer->line[y], row_bytes) == 0)
            continue;
        memcpy(shown->line[y], buffer->line[y], row_bytes);
        const uint32_t* in = reinterpret_cast<const uint32_t*>(buffer->line[y]);
        uint32_t* out = reinterpret_cast<uint32_t*>(enlarged->line[SCALE * y]);
        for (int x = 0; x < BUFFER_W; ++x)
            for (int k = 0; k < SCALE; ++k)
                out[SCALE * x + k] = in[x];
        for (int k = 1; k < SCALE; ++k)
            memcpy(enlarged->line[SCALE * y + k], out, SHOWN_W * sizeof(uint32_t));
    }
}

} // namespace

void present() {
    jitter(buffer, BUFFER_W, BUFFER_H);
    acquire_bitmap(screen);
    if (can_enlarge()) {
        enlarge_buffer();
        blit(enlarged, screen, 0, 0, 0, 0, SHOWN_W, SHOWN_H);
    } else {
        stretch_blit(buffer, screen, 0, 0, BUFFER_W, BUFFER_H, 0, 0, SHOWN_W, SHOWN_H);
    }
    jitter(screen, SHOWN_W, SHOWN_H);
    release_bitmap(screen);
    ++frames_presented;
}

void rest_between_ticks() { rest(20); }
