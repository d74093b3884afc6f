// A few minutes of keys mashed at random through title, interludes and days,
// at real speed: the game stays alive, answers every turn of the cycle
// promptly, and its memory does not grow from one cycle to the next.
//
// The masher never leaves on purpose: on the title it presses neither Escape
// nor Space with Exit highlighted. Everything else goes, chords included.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double MASH_SECONDS = 180;

enum class Scene { TitleStart, TitleExit, Black, Day, Other };

Scene scene_at(const Shot& s) {
    const int start = highlight_cells(s, 0), exit = highlight_cells(s, 1);
    if (start > 400 && exit < 300)
        return Scene::TitleStart;
    if (exit > 400 && start < 300)
        return Scene::TitleExit;
    if (s.count_cells(0, 0, 159, 119, AMBER) < 20)
        return Scene::Black;
    // The day's rooms lie under a solid amber ceiling, x 3-156, y 17-20.
    if (s.count_cells(3, 17, 156, 20, AMBER) > 560)
        return Scene::Day;
    return Scene::Other; // the title blinking after Start, a bedside picture
}

TEST(Mash, RandomKeysThroughManyCycles) {
    GameSession game(CHARLES_DATA_DIR, "mash");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0) << "no caption";
    ASSERT_GT(
        press_until(
            game, "click", [](const Shot& s) { return scene_at(s) == Scene::TitleStart; }, SOON)
            .w,
        0)
        << "no title after a click";

    std::mt19937 rng(8);
    auto chance = [&rng](double p) {
        return std::uniform_real_distribution<double>(0, 1)(rng) < p;
    };
    auto pick = [&rng](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    };
    const std::vector<std::string> day_keys = {"Left", "Right", "space", "Return", "Up", "Down"};
    const std::vector<std::string> harmless = {"Left", "Right", "Return"};

    const double start = wall_clock();
    Scene last = Scene::Other;
    double left_title = -1; // when Start was pressed, waiting for the title to go
    double left_day = -1;   // when Escape was pressed in the day, waiting for the title
    double worst_wait = 0;
    int days = 0, escapes = 0, presses = 0;
    std::vector<long> rss_at_title; // kB, at each return to the title

    std::vector<std::string> trail; // the last few turns, for a failure's message
    auto recent = [&trail]() {
        std::string all;
        for (size_t i = trail.size() > 12 ? trail.size() - 12 : 0; i < trail.size(); ++i)
            all += trail[i] + "\n";
        return all;
    };
    while (wall_clock() - start < MASH_SECONDS) {
        if (!game.running()) {
            const int status = game.wait_exit(0);
            FAIL() << "the game ended with status " << status << " after " << wall_clock() - start
                   << " s; the last turns:\n"
                   << recent() << game.errors();
        }
        const Shot shot = game.shot("latest");
        ASSERT_EQ(shot.w, 800) << "a screenshot";
        const Scene scene = scene_at(shot);
        const bool on_title = scene == Scene::TitleStart || scene == Scene::TitleExit;
        if (on_title && left_day > 0) {
            worst_wait = std::max(worst_wait, wall_clock() - left_day);
            left_day = -1;
        }
        if (!on_title && left_title > 0) {
            worst_wait = std::max(worst_wait, wall_clock() - left_title);
            left_title = -1;
            ++days;
        }
        if (on_title && !(last == Scene::TitleStart || last == Scene::TitleExit))
            rss_at_title.push_back(game.rss_kb());
        for (double waiting : {left_title, left_day})
            ASSERT_TRUE(waiting < 0 || wall_clock() - waiting < 8)
                << "the game did not answer for 8 s; last scene " << static_cast<int>(scene);
        last = scene;

        const double hold = std::uniform_real_distribution<double>(0.1, 0.8)(rng);
        char turn[64];
        snprintf(turn, sizeof turn, "%.1f s scene %d:", wall_clock() - start,
                 static_cast<int>(scene));
        trail.push_back(turn);
        switch (scene) {
        case Scene::TitleExit:
            trail.back() += " Up/Down";
            game.hold(chance(0.5) ? "Up" : "Down", 0.3); // back to Start; never leave
            break;
        case Scene::TitleStart:
            if (chance(0.4)) {
                // A key pressed again within a tick of its release shows a
                // tick later: choose only once the screen has stayed on Start.
                sleep_for(2 * TWO_TICKS);
                if (scene_at(game.shot("latest")) != Scene::TitleStart) {
                    trail.back() += " (not settled on Start)";
                    break;
                }
                trail.back() += " space";
                game.hold("space", 0.3);
                left_title = wall_clock();
            } else {
                trail.back() += " Up/Down";
                game.hold_keys({chance(0.5) ? "Up" : "Down"}, 0.3);
            }
            break;
        case Scene::Black:
            trail.back() += " harmless";
            game.hold(pick(harmless), hold);
            break;
        case Scene::Other:
            trail.back() += " harmless or space";
            game.hold(chance(0.3) ? "space" : pick(harmless), hold);
            break;
        case Scene::Day:
            if (chance(0.06)) {
                trail.back() += " Escape";
                game.hold("Escape", 0.3);
                ++escapes;
                left_day = wall_clock();
                // The title follows at once; wait until the day's last frame
                // has left the screen, since a chord of Down and Space sent
                // to the title would choose Exit.
                watch_for(
                    game, [](const Shot& now) { return scene_at(now) != Scene::Day; }, SOON);
            } else {
                std::vector<std::string> chord;
                for (const std::string& k : day_keys)
                    if (chance(0.3))
                        chord.push_back(k);
                if (chord.empty())
                    chord.push_back(pick(day_keys));
                for (const std::string& k : chord)
                    trail.back() += " " + k;
                game.hold_keys(chord, hold);
            }
            break;
        }
        ++presses;
    }
    printf("mash: %.0f s, %d presses, %d days begun, %d left with Escape, slowest answer %.1f s\n",
           wall_clock() - start, presses, days, escapes, worst_wait);
    printf("mash: RSS at each return to the title (kB):");
    for (long kb : rss_at_title)
        printf(" %ld", kb);
    printf("\n");

    EXPECT_GE(days, 5) << "many title/day cycles";
    ASSERT_GE(rss_at_title.size(), 6u);
    // Memory settles after the first cycles (the day's music is loaded into
    // its stream once played); after that it must not keep growing.
    const size_t n = rss_at_title.size();
    const long early =
        *std::max_element(rss_at_title.begin() + 1, rss_at_title.begin() + 1 + n / 3);
    const long late = *std::max_element(rss_at_title.end() - n / 3, rss_at_title.end());
    EXPECT_LE(late, early + 1024) << "RSS grew from " << early << " kB to " << late << " kB";

    // Still answering: back to the title, Exit, and a clean end. Each key is
    // held until the screen shows another scene, or for a second at most. A
    // title seen highlighted may be the blink after Start (which takes no
    // key), so Down counts only once the bar is seen on Exit.
    bool on_exit = false;
    for (int i = 0; i < 30 && !on_exit; ++i) {
        const Scene s = scene_at(game.shot("end"));
        if (s == Scene::TitleExit) {
            on_exit = true;
        } else if (s == Scene::TitleStart) {
            on_exit = press_until(
                          game, "Down",
                          [](const Shot& now) { return scene_at(now) == Scene::TitleExit; }, 3)
                          .w > 0;
        } else {
            press_until(
                game, s == Scene::Day ? "Escape" : "space",
                [s](const Shot& now) { return scene_at(now) != s; }, 1.0);
        }
        sleep_for(TWO_TICKS);
    }
    ASSERT_TRUE(on_exit) << "could not get back to Exit on the title";
    leave_with(game, "space");
    EXPECT_EQ(game.wait_exit(SOON), 0) << game.errors();
}

} // namespace
