// Instructions per tick of the day (logic, drawing and presentation onto the
// real X11 screen), for callgrind: the game's own start-up under X, a
// cared-for day played tick by tick, and the measured ticks inside one
// function that callgrind is told to count alone:
//
//   valgrind --tool=callgrind --collect-atstart=no
//            --toggle-collect=measured_ticks tick_cost [TICKS]
//
// Run from data/ with a display. Sound goes to ALSA's null device.
#include "day_script.h"
#include "frame/presenter.h"
#include "quiet_start.h"
#include "screens/day_scene.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

// The three parts of a tick, each in its own function so that callgrind can
// give each its share.
extern "C" __attribute__((noinline)) void tick_logic(DayDriver* day) {
    day->step(caring_player(*day));
}
extern "C" __attribute__((noinline)) void tick_draw() {
    LevelLoop::draw();
}
extern "C" __attribute__((noinline)) void tick_present() {
    present();
}

extern "C" __attribute__((noinline)) void measured_ticks(DayDriver* day, long n) {
    for (long i = 0; i < n && !day->over(); ++i) {
        tick_logic(day);
        tick_draw();
        tick_present();
    }
}

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? atol(argv[1]) : 1000;
    QuietStart game(argc, argv);
    if (!game.started())
        return 2;
    clear_to_color(buffer, bgcol);
    DayDriver day(LevelLoop::day, false);
    measured_ticks(&day, ticks);
    printf("%d ticks of the day measured\n", day.tick());
    return 0;
}
