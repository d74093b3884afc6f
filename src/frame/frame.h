// What every scene shares: the small picture it draws into and the named
// colours.
#pragma once

#include <allegro.h>

constexpr int BUFFER_W = 160; // the picture everything is drawn at
constexpr int BUFFER_H = 120;

extern BITMAP* buffer; // 160x120 off-screen picture every scene draws into
extern int bgcol;      // (0, 0, 0): background of every screen
extern int black;      // (0, 0, 0): the level view's background and ink
extern int amber;      // (213, 140, 37): all text, highlights and the level's ink
