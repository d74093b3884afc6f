// The presenter: one tick's picture, jittered, enlarged onto the screen and
// jittered there.
#pragma once

#include "frame/frame.h"

#include <vector>

extern int filteramount;      // pixel copies per jitter pass (2)
extern long frames_presented; // ticks presented to the screen so far this run

// Copies one random pixel onto a diagonal neighbour, `filteramount` times,
// within the w x h area whose top-left corner is (x0, y0); the row (within
// the area) of each pixel written is added to `rows_written` when given.
void jitter(BITMAP* bmp, int w, int h, int x0 = 0, int y0 = 0,
            std::vector<int>* rows_written = nullptr);
// Each pixel of the 32-bit `src` becomes a factor x factor block at the
// top-left of the 32-bit `dst`: the pixels stretch_blit draws, written
// directly.
void enlarge(BITMAP* src, BITMAP* dst, int factor);
// The presenter sends the screen only the rows of the picture that changed
// since it last sent it, and the rows the screen's jitter wrote on since;
// the whole picture when asked, on a new screen or at a new place or scale.
struct Presenter {
    bool whole_every_tick = false; // send every row every tick (to compare with)
    long rows_sent = 0;            // rows of the picture sent to the screen so far
};
extern Presenter presenter;

// The buffer enlarged `screen_scale` times onto the screen at its place:
// every row when `whole`, else the rows that changed.
void enlarge_onto_screen(bool whole = true);
// The next presentation sends the whole picture (a scene begins).
void send_whole_picture_next();
// One tick's presentation: jitter the buffer, enlarge it onto the screen,
// jitter the picture on the screen, all inside acquire/release of the screen.
void present();
