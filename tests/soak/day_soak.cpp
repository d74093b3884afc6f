// Plays many days with random keys, checks the day's rules after every tick,
// and reports how fast it went. Usage: day_soak [DAYS [SEED]].
#include "day_script.h"
#include "headless.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // Days default to 10000 and the seed to 1; atol gives 0 for text that is not a number, and the
    // check below rejects any count of days that is not positive.
    const long days = argc > 1 ? std::atol(argv[1]) : 10000;
    const std::uint32_t seed = argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[2])) : 1u;
    if (days <= 0) {
        std::fprintf(stderr, "usage: day_soak [DAYS [SEED]]\n");
        return 2;
    }
    // Allegro is brought up headless before any day is driven.
    headless_allegro();

    const auto start = std::chrono::steady_clock::now();
    // A day may run for at most one million ticks; soak_days records a day still going after that
    // as a failure.
    const SoakResult result = soak_days(seed, days, 1000000);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("%ld days (seed %u): %ld played to the close, %ld left with Escape\n",
                result.days, seed, result.finished, result.quit);
    std::printf("%ld ticks, %.0f ticks a day on average\n", result.ticks,
                static_cast<double>(result.ticks) / static_cast<double>(result.days));
    std::printf("%.2f s: %.0f days per second, %.0f ticks per second (rules checked every tick)\n",
                seconds, static_cast<double>(result.days) / seconds,
                static_cast<double>(result.ticks) / seconds);
    // The counts are printed before the verdict, so a failing run still shows how many days and
    // ticks it got through.
    if (!result.failure.empty()) {
        std::printf("FAILED: %s\n", result.failure.c_str());
        return 1;
    }
    std::printf("every rule held on every tick, and every day ended\n");
    return 0;
}
