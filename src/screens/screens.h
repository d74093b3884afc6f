// The front-end screens: the intro caption, the black interludes and the
// title menu.
#pragma once

#include "frame/frame.h"
#include "frame/input.h"
#include "frame/loop.h"
#include "frame/sequence.h"

extern int titletimer;   // ticks since the intro began
extern int bltime;       // ticks since the current black interlude began
extern bool escpressed;  // Escape was down at the previous check (key edge)
extern int endmenutimer; // ticks left of the blink after a title choice; 0 while waiting

// The caption "tolbrudin presents", once per run.
struct IntroLoop {
    static void initialize();
    static void logic();
    static void draw();
    static bool quitcondition();
};

// An empty black screen for N seconds; a fresh Escape ends it with `quit`.
template <int N>
struct BlackLoop {
    static void initialize() {
        escpressed = true;
        bltime = 0;
        finishedtitle = false;
        stopmusic();
    }
    static void logic() {
        ++bltime;
        if (bltime > FRAMERATE * N)
            finishedtitle = true;
        if (pressed(KEY_ESC, escpressed))
            quit = true;
    }
    static void draw() { clear_to_color(buffer, bgcol); }
    static bool quitcondition() { return quit || finishedtitle; }
};

// The title menu: "Start" and "Exit" over the title picture.
struct TitleLoop {
    static int selected; // 0 "Start", 1 "Exit"
    static bool begin;   // "Start" has been chosen
    static bool upheld;  // key-edge flags of Up, Down and Space
    static bool downheld;
    static bool spaceheld;

    static void initialize();
    static void logic();
    static void draw();
    static bool quitcondition();
};
