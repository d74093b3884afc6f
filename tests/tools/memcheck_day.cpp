// A whole scripted day with the real sheets, logic and drawing and the
// presenter on every tick, plus the intro and the title, headless: the
// program valgrind's memcheck runs (see tests/robust.cmake). Exits 0 when
// both days ran to their close.
//
//   cd data && memcheck_day
#include "day_script.h"
#include "headless.h"
#include "screens/day_scene.h"
#include "screens/screens.h"
#include "view/view.h"

#include <cstdio>

namespace {

template <class Scene>
void ticks(int n) {
    clear_to_color(buffer, bgcol);
    Scene::initialize();
    for (int i = 0; i < n && !Scene::quitcondition(); ++i) {
        Scene::logic();
        Scene::draw();
        present();
    }
}

// One whole day with `player`, drawn and presented tick by tick; true when
// it ran to its close.
bool whole_day(const Player& player, const char* name) {
    clear_to_color(buffer, bgcol);
    DayDriver day(LevelLoop::day, false);
    long n = 0;
    while (!day.over() && n < 100000) {
        day.step(player(day));
        LevelLoop::draw();
        present();
        ++n;
    }
    printf("%s: %ld ticks drawn and presented, %s\n", name, n,
           day.finished() ? "ran to its close" : "did not end");
    return day.finished();
}

} // namespace

int main() {
    headless_allegro();
    const SheetFault fault = check_sheets();
    if (fault.file) {
        fprintf(stderr, "%s %s\n", fault.file, fault.problem.c_str());
        return 1;
    }
    if (const char* file = load_sheets()) {
        fprintf(stderr, "%s would not load\n", file);
        return 1;
    }
    ticks<IntroLoop>(10);
    ticks<TitleLoop>(40);
    // Two days in one run, as a player who starts again: first looked after,
    // then left alone, so every activity, event and conversation is drawn.
    const bool cared = whole_day(caring_player, "a cared-for day");
    const bool alone = whole_day(idle_player, "a lonely day");
    return cared && alone ? 0 : 1;
}
