// How fast the day's logic runs: whole days replayed from recorded keys,
// nothing but LevelLoop::logic and the key array per tick. Prints ticks per
// second for each kind of day and for all of them together.
#include "day_keys.h"
#include "headless.h"
#include "screens/day_scene.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Recording {
    std::string name;
    std::vector<Keys> keys; // one entry per tick, the day's whole length
};

Recording record(const std::string& name, const Player& player) {
    Recording r{name, {}};
    DayDriver day(false);
    while (!day.over() && day.tick() < 1000000) {
        const Keys keys = player(day);
        r.keys.push_back(keys);
        day.step(keys);
    }
    return r;
}

// Plays the recording once; returns whether the day ended on its last tick,
// as it did when it was recorded.
bool replay(const Recording& r) {
    hold_keys(NO_KEYS);
    LevelLoop::initialize();
    for (Keys keys : r.keys) {
        hold_keys(keys);
        LevelLoop::logic();
    }
    return LevelLoop::quitcondition();
}

double ticks_per_second(const std::vector<Recording>& days, double at_least_seconds, bool& ok) {
    using clock = std::chrono::steady_clock;
    long ticks = 0;
    const auto start = clock::now();
    double seconds = 0.0;
    do {
        for (const Recording& r : days) {
            ok = replay(r) && ok;
            ticks += static_cast<long>(r.keys.size());
        }
        seconds = std::chrono::duration<double>(clock::now() - start).count();
    } while (seconds < at_least_seconds);
    return static_cast<double>(ticks) / seconds;
}

} // namespace

int main() {
    headless_allegro();
    std::vector<Recording> all;
    all.push_back(record("left alone", idle_player));
    all.push_back(record("looked after", caring_player));
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        RandomPlayer player(seed);
        all.push_back(record("random " + std::to_string(seed), std::ref(player)));
    }

    bool ok = true;
    std::printf("%-14s %8s %14s\n", "day", "ticks", "ticks/s");
    for (size_t i = 0; i < 3; ++i) {
        const double rate = ticks_per_second({all[i]}, 0.5, ok);
        std::printf("%-14s %8zu %14.0f\n", all[i].name.c_str(), all[i].keys.size(), rate);
    }
    long total = 0;
    for (const Recording& r : all)
        total += static_cast<long>(r.keys.size());
    const double rate = ticks_per_second(all, 1.0, ok);
    std::printf("%-14s %8ld %14.0f  (%zu days)\n", "all", total, rate, all.size());
    std::printf("%.1f million ticks per second; the game runs 5 a second\n", rate / 1e6);
    if (!ok) {
        std::printf("FAILED: a replayed day did not end where it ended when recorded\n");
        return 1;
    }
    return 0;
}
