// The presenter: one tick's picture, jittered, enlarged onto the screen and
// jittered there.
#pragma once

#include "frame/frame.h"

extern int filteramount;      // pixel copies per jitter pass (2)
extern long frames_presented; // ticks presented to the screen so far this run

// Copies one random pixel onto a diagonal neighbour, `filteramount` times,
// within the w x h area whose top-left corner is (x0, y0).
void jitter(BITMAP* bmp, int w, int h, int x0 = 0, int y0 = 0);
// Each pixel of the 32-bit `src` becomes a factor x factor block at the
// top-left of the 32-bit `dst`: the pixels stretch_blit draws, written
// directly.
void enlarge(BITMAP* src, BITMAP* dst, int factor);
// The buffer enlarged `screen_scale` times onto the screen at its place.
void enlarge_onto_screen();
// One tick's presentation: jitter the buffer, enlarge it onto the screen,
// jitter the picture on the screen, all inside acquire/release of the screen.
void present();
