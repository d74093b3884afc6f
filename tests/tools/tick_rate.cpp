// The timer's tick rate in real time: the game's own start-up (Allegro, the
// timer, the display, the sheets) and its own scene loop running the day
// under X, while the loop's idle step watches the clock. Over 60 seconds the
// day's logic must run 300 ticks, give or take one: none lost, none doubled.
//
// Needs a display (Xvfb) and is run from data/. Sound goes to ALSA's null
// device, so no sound card or message box is involved.
//
//   tick_rate [SECONDS]
#include "frame/frame.h"
#include "frame/loop.h"
#include "frame/sequence.h"
#include "quiet_start.h"
#include "screens/day_scene.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds = 60;
Clock::time_point t0;
long frames0 = -1;
long frames_counted = -1;
double measured = 0;
int calls = 0;

// A look at the clock, then the loop's own idle step. The loop idles only
// once it has run every pending tick, so here the count is exact.
void watching_idle() {
    ++calls;
    // The first second settles start-up; then the count begins.
    if (frames0 < 0 && calls == 50) {
        t0 = Clock::now();
        frames0 = frames_presented;
    } else if (frames0 >= 0 && frames_counted < 0) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        if (elapsed >= seconds) {
            frames_counted = frames_presented - frames0;
            measured = elapsed;
            quit = true;
        }
    }
    rest_between_ticks();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1)
        seconds = atof(argv[1]);
    QuietStart game(argc, argv);
    if (!game.started())
        return 2;
    loop_idle = watching_idle;
    loop<LevelLoop>();
    const double expected = measured * FRAMERATE;
    printf("%.3f s: %ld ticks run, %.1f expected at %d a second\n", measured, frames_counted,
           expected, FRAMERATE);
    return std::fabs(static_cast<double>(frames_counted) - expected) <= 1.0 ? 0 : 1;
}
