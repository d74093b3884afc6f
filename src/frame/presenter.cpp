// The jittered, enlarged presentation.
#include "frame/presenter.h"

#include "frame/display.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

int filteramount = 2;
long frames_presented = 0;

void jitter(BITMAP* bmp, int w, int h, int x0, int y0, std::vector<int>* rows_written) {
    for (int i = 0; i < filteramount; ++i) {
        int x = rand() % (w - 2) + 1;
        int y = rand() % (h - 2) + 1;
        int x2 = x + (rand() % 2) * 2 - 1;
        int y2 = y + (rand() % 2) * 2 - 1;
        putpixel(bmp, x0 + x2, y0 + y2, getpixel(bmp, x0 + x, y0 + y));
        if (rows_written)
            rows_written->push_back(y2);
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

// The picture enlarged in memory, then put on the screen a band of rows at a
// time: Allegro's stretch_blit goes through its general scaler a pixel at a
// time and hands the X screen its work line by line, and every row that goes
// to the screen is work for the X server too. Between two ticks only a few
// rows of the picture change (a step, the noise over a lost need, the blink of
// a low need, the jitter), so only those are enlarged and sent again, with the
// rows the screen's own jitter wrote on at the tick before. What the screen
// shows is the same as if the whole picture were sent every tick.
struct ScreenPicture {
    BITMAP* enlarged = nullptr;   // the picture as last sent, enlarged
    BITMAP* shown = nullptr;      // the picture as last sent, 160x120
    bool enlarged_stale = true;   // `enlarged` does not hold `shown` (made anew)
    bool whole_next = true;       // the next presentation sends every row
    BITMAP* sent_to = nullptr;    // the screen it was sent to...
    int scale = 0, x = 0, y = 0;  // ...and where it lies there
    std::vector<int> jitter_rows; // rows of the picture the screen's jitter wrote on
    std::vector<int> written;     // the screen rows one jitter pass wrote on
};
ScreenPicture on_screen;

bool fast_path_fits() {
    return is_memory_bitmap(buffer) && bitmap_color_depth(buffer) == 32 && buffer->w == BUFFER_W &&
           buffer->h == BUFFER_H;
}

} // namespace

Presenter presenter;

void enlarge(BITMAP* src, BITMAP* dst, int factor) {
    for (int y = 0; y < src->h; ++y)
        enlarge_row(src, dst, factor, y);
}

void send_whole_picture_next() {
    on_screen.whole_next = true;
}

void enlarge_onto_screen(bool whole) {
    ScreenPicture& p = on_screen;
    const int w = BUFFER_W * screen_scale, h = BUFFER_H * screen_scale;
    if (p.enlarged && (p.enlarged->w != w || p.enlarged->h != h)) {
        destroy_bitmap(p.enlarged);
        p.enlarged = nullptr;
    }
    if (!p.enlarged) {
        p.enlarged = create_bitmap_ex(32, w, h);
        p.enlarged_stale = true;
    }
    if (!p.shown)
        p.shown = create_bitmap_ex(32, BUFFER_W, BUFFER_H);
    if (!fast_path_fits() || !p.enlarged || !p.shown) {
        stretch_blit(buffer, screen, 0, 0, BUFFER_W, BUFFER_H, screen_x, screen_y, w, h);
        p.whole_next = true; // the rows kept are no longer what the screen shows
        p.jitter_rows.clear();
        presenter.rows_sent += BUFFER_H;
        return;
    }
    const bool moved =
        screen != p.sent_to || screen_scale != p.scale || screen_x != p.x || screen_y != p.y;
    whole = whole || moved || p.whole_next || presenter.whole_every_tick;
    bool send[BUFFER_H] = {};
    const size_t row_bytes = BUFFER_W * sizeof(uint32_t);
    for (int y = 0; y < BUFFER_H; ++y) {
        if (!p.enlarged_stale && memcmp(p.shown->line[y], buffer->line[y], row_bytes) == 0)
            continue;
        memcpy(p.shown->line[y], buffer->line[y], row_bytes);
        enlarge_row(buffer, p.enlarged, screen_scale, y);
        send[y] = true;
    }
    for (int y : p.jitter_rows)
        send[y] = true;
    // A band of neighbouring rows goes in one blit.
    for (int y = 0; y < BUFFER_H;) {
        if (!whole && !send[y]) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < BUFFER_H && (whole || send[end]))
            ++end;
        const int top = y * screen_scale, rows = (end - y) * screen_scale;
        blit(p.enlarged, screen, 0, top, screen_x, screen_y + top, w, rows);
        presenter.rows_sent += end - y;
        y = end;
    }
    p.enlarged_stale = false;
    p.whole_next = false;
    p.jitter_rows.clear();
    p.sent_to = screen;
    p.scale = screen_scale;
    p.x = screen_x;
    p.y = screen_y;
}

void present() {
    jitter(buffer, BUFFER_W, BUFFER_H);
    acquire_bitmap(screen);
    enlarge_onto_screen(false);
    ScreenPicture& p = on_screen;
    p.written.clear();
    jitter(screen, BUFFER_W * screen_scale, BUFFER_H * screen_scale, screen_x, screen_y,
           &p.written);
    for (int row : p.written)
        p.jitter_rows.push_back(row / screen_scale);
    release_bitmap(screen);
    ++frames_presented;
}
