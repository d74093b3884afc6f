// Cost of one frame of the day: draw_day into the 160x120 buffer, then
// the presenter's jitter and stretch onto an 800x600 memory screen. Headless,
// with the flat fixture sheets. Prints microseconds per tick for a few states.
//
//   build/bench_view [ticks]      (default 2000 ticks per state)
#include "day/day.h"
#include "fixture_sheets.h"
#include "headless.h"
#include "view/view.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// A row label and a setup that alters the Day from quiet_day() into that state before it is timed.
struct Scene {
    const char* name;
    std::function<void(Day&)> setup;
};

const Scene scenes[] = {
    {"roaming, two needs lost, prompt",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 60;
         day.noisebar[0] = day.noisebar[2] = true;
         day.numnonnoisy = 2;
         day.amounts[1] = 0.1f;
     }},
    {"eating",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 60;
         day.engagedwith = 1;
     }},
    {"talking, four-row line",
     [](Day& day) {
         day.gamestate = GameState::talking;
         day.talk.curConversation = {
             CLine(Person::Nurse, "Hi, Charles. I am Moira and I will look after you.")};
     }},
    {"finale",
     [](Day& day) {
         day.gamestate = GameState::finale;
         day.talk.curConversation = {
             CLine(Person::Jane, "Hello, dad. It is me, Jane. I brought you flowers.")};
     }},
    {"collapse, drawn tick",
     [](Day& day) {
         day.gamestate = GameState::collapse;
         day.inittimer = 29;
     }},
};

using Clock = std::chrono::steady_clock;

// Runs step the given number of times back to back and divides the elapsed microseconds by that
// count: 2000 ticks taking 4000 us gives 2.00.
double micros_per(int ticks, const std::function<void()>& step) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < ticks; ++i)
        step();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    return spent.count() / ticks;
}

} // namespace

int main(int argc, char** argv) {
    const int ticks = argc > 1 ? atoi(argv[1]) : 2000;
    // Zero or a non-number (atoi gives 0) would leave micros_per dividing by zero, so the run
    // stops here.
    if (ticks <= 0)
        return 1;
    headless_allegro();
    load_fixture_sheets();
    printf("%-34s %10s %10s %12s\n", "state", "draw us", "present us", "draw+present");
    for (const Scene& scene : scenes) {
        // Each state starts from a fresh day, so no setup carries over into the next row.
        Day day = quiet_day();
        scene.setup(day);
        const double draw = micros_per(ticks, [&day] { draw_day(day); });
        // Presents whatever the buffer last held, so this column can be set against draw plus
        // present in the next one.
        const double present_only = micros_per(ticks, [] { present(); });
        const double both = micros_per(ticks, [&day] {
            draw_day(day);
            present();
        });
        printf("%-34s %10.2f %10.2f %12.2f\n", scene.name, draw, present_only, both);
    }
    // 200000 us is one tick at the game's five ticks a second.
    printf("(%d ticks per state; the tick budget is 200000 us)\n", ticks);
    return 0;
}
