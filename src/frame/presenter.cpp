// The jittered, enlarged presentation.
#include "frame/presenter.h"

#include "frame/display.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

int filteramount = 2;
long frames_presented = 0;

void jitter(BITMAP* bmp, int w, int h, int x0, int y0) {
    for (int i = 0; i < filteramount; ++i) {
        int x = rand() % (w - 2) + 1;
        int y = rand() % (h - 2) + 1;
        int x2 = x + (rand() % 2) * 2 - 1;
        int y2 = y + (rand() % 2) * 2 - 1;
        putpixel(bmp, x0 + x2, y0 + y2, getpixel(bmp, x0 + x, y0 + y));
    }
}

namespace {

// Row y of `src` as rows factor * y onwards of `dst`.
void enlarge_row(BITMAP* src, BITMAP* dst, int factor, int y) {
    const size_t row_bytes = static_cast<size_t>(src->w) * factor * sizeof(uint32_t);
    const uint32_t* in = reinterpret_cast<const uint32_t*>(src->line[y]);
    uint32_t* out = reinterpret_cast<uint32_t*>(dst->line[factor * y]);
    for (int x = 0; x < src->w; ++x)
        for (int k = 0; k < factor; ++k)
            *out++ = in[x];
    for (int k = 1; k < factor; ++k)
        memcpy(dst->line[factor * y + k], dst->line[factor * y], row_bytes);
}

// The picture enlarged in memory, then put on the screen in one blit: Allegro's
// stretch_blit goes through its general scaler a pixel at a time and hands the
// X screen its work line by line. Between two ticks only a few rows of the
// buffer change (a step, the noise over a lost need, the jitter), so only
// those are enlarged again; `shown` holds the buffer as it was last enlarged.
// The whole enlarged picture still reaches the screen every tick.
BITMAP* enlarged = nullptr;
BITMAP* shown = nullptr;
const BITMAP* shown_from = nullptr; // the buffer `shown` copies; another one starts afresh

} // namespace

void enlarge(BITMAP* src, BITMAP* dst, int factor) {
    for (int y = 0; y < src->h; ++y)
        enlarge_row(src, dst, factor, y);
}

void enlarge_onto_screen() {
    const int w = BUFFER_W * screen_scale, h = BUFFER_H * screen_scale;
    if (!is_memory_bitmap(buffer) || bitmap_color_depth(buffer) != 32 || buffer->w != BUFFER_W ||
        buffer->h != BUFFER_H) {
        stretch_blit(buffer, screen, 0, 0, BUFFER_W, BUFFER_H, screen_x, screen_y, w, h);
        return;
    }
    if (enlarged && (enlarged->w != w || enlarged->h != h)) {
        destroy_bitmap(enlarged);
        enlarged = nullptr;
    }
    if (!enlarged) {
        enlarged = create_bitmap_ex(32, w, h);
        shown_from = nullptr;
    }
    if (!shown)
        shown = create_bitmap_ex(32, BUFFER_W, BUFFER_H);
    if (!enlarged || !shown) {
        stretch_blit(buffer, screen, 0, 0, BUFFER_W, BUFFER_H, screen_x, screen_y, w, h);
        return;
    }
    const bool afresh = shown_from != buffer;
    shown_from = buffer;
    const size_t row_bytes = BUFFER_W * sizeof(uint32_t);
    for (int y = 0; y < BUFFER_H; ++y) {
        if (!afresh && memcmp(shown->line[y], buffer->line[y], row_bytes) == 0)
            continue;
        memcpy(shown->line[y], buffer->line[y], row_bytes);
        enlarge_row(buffer, enlarged, screen_scale, y);
    }
    blit(enlarged, screen, 0, 0, screen_x, screen_y, w, h);
}

void present() {
    jitter(buffer, BUFFER_W, BUFFER_H);
    acquire_bitmap(screen);
    enlarge_onto_screen();
    jitter(screen, BUFFER_W * screen_scale, BUFFER_H * screen_scale, screen_x, screen_y);
    release_bitmap(screen);
    ++frames_presented;
}
