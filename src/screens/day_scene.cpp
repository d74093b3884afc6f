// The day as a scene.
#include "screens/day_scene.h"

#include "frame/audio.h"
#include "frame/input.h"
#include "frame/sequence.h"
#include "view/view.h"

Day LevelLoop::day;

namespace {

// Applies the cues the day's rules hand back. Each cue is checked on its own, so one tick can
// change the track and end the scene together.
void follow(const DayCues& cues) {
    if (cues.music != NO_TRACK)
        playmusic(cues.music);
    if (cues.quit)
        quit = true;
    if (cues.finished)
        finishedtitle = true;
}

} // namespace

DayKeys read_day_keys() {
    DayKeys keys;
    keys.left = held(KEY_LEFT);
    keys.right = held(KEY_RIGHT);
    // Space and Enter both confirm.
    keys.confirm = held(KEY_SPACE) || held(KEY_ENTER);
    keys.escape = held(KEY_ESC);
    return keys;
}

void LevelLoop::initialize() {
    quit = false;
    finishedtitle = false;
    // Both flags are cleared before the day starts, so a cue returned at the start can still set
    // them.
    follow(start_day(day));
}

void LevelLoop::logic() {
    follow(day_tick(day, read_day_keys()));
}

void LevelLoop::draw() {
    draw_day(day);
}

bool LevelLoop::quitcondition() {
    return quit || finishedtitle;
}
