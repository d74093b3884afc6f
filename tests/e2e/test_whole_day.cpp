// A whole day in the real game at real speed, with nobody looking after
// Charles: after the welcome no key is touched but Space, to move through
// each conversation as it comes. Every need runs dry and is lost through its
// own event, the closing sequence plays with the title's music, and the game
// goes back to its title by itself.
//
// What should happen when is not written down here: the same day is first
// played headless, tick by tick, by the day's own logic with a player who
// also only presses through conversations. What the real game shows must
// follow in the same order, and wherever the screen waits for ticks rather
// than for the player, as many fifths of a second must pass.
#include "day_script.h"
#include "drive.h"
#include "listen.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

namespace {

// One step of the day that the screen shows: a conversation beginning
// ("talk N", "aftermath N", "finale N"), the player ending one ("end"), a
// collapse ("collapse"), the closing picture ("final"), the closing interlude
// ("interlude").
struct Step {
    std::string what;
    int tick;           // in the headless day
    std::set<int> lost; // needs lost by then
    // In the real run: the wall-clock span it happened in. A step the screen
    // shows happened after the last look that did not show it and before the
    // first that did; an end came within a tick of Space going down.
    double earliest = 0, latest = 0;
};

bool starts_conversation(const std::string& what) {
    return what.rfind("talk ", 0) == 0 || what.rfind("aftermath ", 0) == 0 ||
           what.rfind("finale ", 0) == 0;
}

// The steps of the day from the headless log, with the needs lost by each.
std::vector<Step> steps_from(const std::vector<DayEvent>& log) {
    std::vector<Step> steps;
    std::set<int> lost;
    bool in_conversation = false;
    for (const DayEvent& e : log) {
        std::istringstream words(e.what);
        std::string state;
        int n = -1;
        words >> state >> n;
        for (int need = 0; need < 4; ++need)
            if (e.what == "lost " + need_name(need))
                lost.insert(need);
        std::string what;
        if (state == "talking" || state == "aftermath" || state == "finale")
            what = (state == "talking" ? "talk" : state) + " " + std::to_string(n);
        else if ((state == "roaming" || state == "finaleoutro") && in_conversation)
            what = "end";
        else if (state == "collapse")
            what = "collapse";
        else if (state == "finaleintro")
            what = "final";
        else if (state == "finished")
            what = "interlude";
        else
            continue;
        in_conversation = starts_conversation(what);
        steps.push_back({what, e.tick, {}, 0, 0});
    }
    // A need is lost on the tick of the step that loses it (the collapse's
    // end, the conversation's end); the screen shows it from then on.
    lost.clear();
    size_t k = 0;
    for (Step& step : steps) {
        for (; k < log.size() && log[k].tick <= step.tick; ++k)
            for (int need = 0; need < 4; ++need)
                if (log[k].what == "lost " + need_name(need))
                    lost.insert(need);
        step.lost = lost;
    }
    return steps;
}

std::string names(const std::vector<Step>& steps) {
    std::string out;
    for (const Step& s : steps)
        out += (out.empty() ? "" : ", ") + s.what;
    return out;
}

std::set<int> noisy(const DayView& v) {
    std::set<int> lost;
    for (int i = 0; i < 4; ++i)
        if (v.bar[i] == Bar::noise)
            lost.insert(i);
    return lost;
}

std::string list(const std::set<int>& needs) {
    std::string out;
    for (int i : needs)
        out += (out.empty() ? "" : " ") + need_name(i);
    return "{" + out + "}";
}

const std::string XM_DAY = std::string(CHARLES_DATA_DIR) + "/xm/a.xm";
const std::string XM_TITLE = std::string(CHARLES_DATA_DIR) + "/xm/b.xm";

TEST(WholeDay, LeftAloneEveryNeedIsLostAndTheGameReturnsToItsTitle) {
    // The day as the logic plays it, headless.
    DayDriver headless;
    ASSERT_TRUE(play_day(headless, idle_player, 100000));
    const std::vector<Step> plan = steps_from(headless.log());
    printf("the day: %s (%d ticks)\n", names(plan).c_str(), headless.tick());

    GameSession game(CHARLES_DATA_DIR, "whole-day");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0);
    Shot title = press_until(
        game, "click", [](const Shot& s) { return shows_title(s) && title_highlight(s) == 0; },
        SOON);
    ASSERT_GT(title.w, 0);
    sleep_for(5.0); // the title's music, to listen to
    const double start_chosen = wall_clock();
    ASSERT_GT(press_until(
                  game, "space",
                  [](const Shot& s) {
                      return (shows_title(s) && title_highlight(s) < 0) || shows_black(s);
                  },
                  SOON)
                  .w,
              0)
        << "Start was not taken: no blink, no interlude";
    Shot arrival = watch_for(
        game, [](const Shot& s) { return read_day(s).roaming_look(); }, SOON);
    ASSERT_GT(arrival.w, 0) << "no day after Start";
    const double day_began = arrival.time;

    // Watch the day, pressing through what is said, until the title is back.
    std::vector<Step> seen;
    struct Look {
        size_t after; // index into `seen` of the last step before it
        DayView view;
    };
    std::vector<Look> bars_seen;
    std::vector<std::vector<Said>> talks;
    std::vector<DayView> talk_openings;
    Shot title_again;
    std::string last_scene;
    DayView last_bars, before_last_bars;
    double last_look = wall_clock();
    int kept = 0;
    const double until = wall_clock() + 480;
    while (wall_clock() < until && game.running()) {
        Shot s = game.shot("latest");
        const std::string scene = scene_of(s);
        // A screenshot can catch a frame half drawn over the one before: a
        // scene other than the last counts once a second look shows it too.
        if (scene != last_scene && scene_of(game.shot("again")) != scene)
            continue;
        if (scene != last_scene) {
            std::string name = scene;
            std::replace(name.begin(), name.end(), ' ', '-');
            char label[64];
            snprintf(label, sizeof label, "%02d-%s", ++kept, name.c_str());
            std::filesystem::copy_file(game.artifacts + "/latest.png",
                                       game.artifacts + "/" + label + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
            last_scene = scene;
        }
        // The bars, where three looks in a row agree: a screenshot may catch
        // the screen half drawn, and this can last while the game waits for
        // the processor, so one look alone could show the top of one frame
        // over the bottom of the one before. (Two looks were not enough: twice
        // a pair read the company bar as a lost need's dots early in the day.)
        const DayView v = read_day(s);
        if (v.bars && !seen.empty() && last_bars.bars && before_last_bars.bars &&
            noisy(last_bars) == noisy(v) && noisy(before_last_bars) == noisy(v))
            bars_seen.push_back({seen.size() - 1, v});
        before_last_bars = last_bars;
        last_bars = v;
        // The screen was read between the shot's two times.
        const Step here{scene, -1, {}, last_look, s.done};
        last_look = s.time;
        if (starts_conversation(scene)) {
            seen.push_back(here);
            talk_openings.push_back(v);
            talks.push_back(press_through(game, 120));
            last_bars = before_last_bars = DayView{};
            if (talks.back().empty())
                break;
            // The last press ends it before a screenshot shows the box gone,
            // and what comes next may already have come by then.
            const double pressed = talks.back().back().pressed;
            const double answered = talks.back().back().answered;
            seen.push_back({"end", -1, {}, pressed, answered > 0 ? answered : pressed + 1.0});
            last_look = pressed;
            continue;
        }
        const bool after_finale = !talks.empty() && talks.back().front().conversation == 9;
        const std::string previous = seen.empty() ? "" : seen.back().what;
        Step step = here;
        if (previous == "end" && (scene == "black" || scene == "collapse") && !after_finale) {
            step.what = "collapse";
            seen.push_back(step);
        } else if (previous == "end" && scene == "final" && !after_finale) {
            seen.push_back(step);
        } else if (previous == "end" && scene == "black" && after_finale) {
            step.what = "interlude";
            seen.push_back(step);
        } else if (scene == "title") {
            title_again = s;
            break;
        }
        sleep_for(0.1);
    }
    ASSERT_GT(title_again.w, 0) << "the title did not come back by itself; saw: " << names(seen);
    printf("day on screen from %.1f s to %.1f s after launch; the title again after %.1f s\n",
           day_began - game.launch_time(), seen.back().latest - game.launch_time(),
           title_again.time - game.launch_time());

    // The same steps in the same order, the same conversations line by line.
    ASSERT_EQ(names(seen), names(plan));
    for (const auto& said : talks) {
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(conversation_faults(said, said.front().conversation), "");
    }

    // Wherever the game, not the player, sets the pace, the time it takes is
    // the day's own number of ticks, five to the second (give or take the
    // timer's own jitter and the screen's delay).
    for (size_t k = 1; k < seen.size(); ++k) {
        if (starts_conversation(seen[k - 1].what))
            continue; // the player's pace
        const double expected = (plan[k].tick - plan[k - 1].tick) / 5.0;
        const double shortest = seen[k].earliest - seen[k - 1].latest;
        const double longest = seen[k].latest - seen[k - 1].earliest;
        // A loaded machine may run a tick late (the game then catches up):
        // two ticks either way, and the timer's own drift.
        const double slack = 0.4 + 0.015 * expected;
        printf("%-12s -> %-12s took %7.2f to %7.2f s; %4d ticks make %7.2f s\n",
               seen[k - 1].what.c_str(), seen[k].what.c_str(), shortest, longest,
               plan[k].tick - plan[k - 1].tick, expected);
        EXPECT_GE(longest, expected - slack)
            << seen[k - 1].what << " to " << seen[k].what << " came too soon";
        EXPECT_LE(shortest, expected + slack)
            << seen[k - 1].what << " to " << seen[k].what << " came too late";
    }

    // Each need lost through its own event, and lost for good.
    for (const Look& look : bars_seen)
        EXPECT_EQ(list(noisy(look.view)), list(plan[look.after].lost))
            << "bars after " << plan[look.after].what << ": " << look.view.describe();
    size_t bars_after_last_loss = 0;
    for (const Look& look : bars_seen)
        bars_after_last_loss += plan[look.after].lost.size() == 4;
    EXPECT_GT(bars_after_last_loss, 0u) << "never saw all four bars lost";
    for (size_t k = 0; k < talk_openings.size(); ++k) {
        const DayView& v = talk_openings[k];
        const int n = talks[k].front().conversation;
        if (n == 6) {
            EXPECT_TRUE(v.wet) << "the accident: " << v.describe();
        } else if (n == 12) {
            EXPECT_EQ(v.bar[0], Bar::hidden)
                << "depressed, company's bar is gone: " << v.describe();
        } else if (n == 4 || n == 5) {
            EXPECT_TRUE(v.collapse_picture) << v.describe();
        } else if (n == 9) {
            EXPECT_TRUE(v.final_picture) << v.describe();
        }
    }

    // Leave from the title.
    sleep_for(6.0); // the title's music again, to listen to
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(SOON), 0) << game.errors();

    // What was heard: the title's music, silence, the day's music through it
    // all (also after it has gone round once), the title's music again from
    // the close, silence, and the title's music from its beginning.
    Heard heard(game);
    ASSERT_FALSE(heard.empty());
    double welcome_ended = 0, close_began = 0;
    for (size_t k = 0; k < seen.size(); ++k) {
        if (seen[k].what == "end" && welcome_ended == 0)
            welcome_ended = seen[k].latest;
        if (seen[k].what == "final")
            close_began = seen[k].latest;
    }
    // The day's music up to the close, and on a little (the screen can see
    // the close late).
    const std::vector<float> day_track = render_track(XM_DAY, close_began - day_began + 10),
                             title_track = render_track(XM_TITLE, 120);
    struct Heard_as {
        const char* scene;
        double from;        // wall clock; five seconds are heard
        double since_start; // seconds from the track's start to `from`, as the screen tells
        const std::vector<float>& expected;
        const std::vector<float>& other;
    };
    const Heard_as pieces[] = {
        {"title", title.time + 0.5, 0.5, title_track, day_track},
        {"day, early", welcome_ended + 30, welcome_ended + 30 - day_began, day_track, title_track},
        // The last stretch before the close, some four minutes into the
        // day's track (a round of it lasts 450 s, longer than this day).
        {"day, gone round", close_began - 10, close_began - 10 - day_began, day_track, title_track},
        {"the close", close_began + 0.5, 0.5, title_track, day_track},
        {"title again", title_again.time + 0.5, 0.5, title_track, day_track},
    };
    for (const Heard_as& p : pieces) {
        SCOPED_TRACE(p.scene);
        const std::vector<float> stretch = heard.mono_11025(p.from, p.from + 5);
        ASSERT_GT(stretch.size(), 11025u * 4);
        MusicMatch right = best_match(stretch, p.expected, p.since_start - 3, p.since_start + 3);
        MusicMatch wrong = best_match(stretch, p.other, 0, 90);
        printf("sound: %-15s rms %.4f, its track %.3f at %.2f s (screen says %.2f s), the other "
               "%.3f\n",
               p.scene, heard.rms(p.from, p.from + 5), right.likeness, right.position,
               p.since_start, wrong.likeness);
        EXPECT_GT(right.likeness, 0.85);
        EXPECT_LT(wrong.likeness, right.likeness - 0.1);
    }
    const Heard::Span short_gap = heard.longest_silence(start_chosen, day_began + 2);
    const Heard::Span long_gap =
        heard.longest_silence(seen.back().latest - 1, title_again.time + 2);
    printf("sound: 1 s interlude silent for %.2f s, 3 s interlude silent for %.2f s\n",
           short_gap.length(), long_gap.length());
    EXPECT_NEAR(short_gap.length(), 1.2, 0.45);
    EXPECT_NEAR(long_gap.length(), 3.2, 0.5);
    EXPECT_NEAR(long_gap.from, seen.back().latest, 1.5) << "silence from the closing interlude on";
}

} // namespace
