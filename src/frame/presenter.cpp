// The timer's tick counter and the jittered, five-times-scaled presentation.
#include "frame/frame.h"

#include <cstdlib>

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

void present() {
    jitter(buffer, BUFFER_W, BUFFER_H);
    acquire_bitmap(screen);
    stretch_blit(buffer, screen, 0, 0, BUFFER_W, BUFFER_H, 0, 0, 800, 600);
    jitter(screen, 800, 600);
    release_bitmap(screen);
    ++frames_presented;
}

void rest_between_ticks() { rest(20); }
