// A guided run through the real game, as a player would take it: the caption,
// the title, Start, the short interlude, the welcome pressed through, a walk
// to every spot with its prompt, a meal, the first bedtime and sleep, a chat
// with the nurse, Escape straight back to the title, and Exit.
// Every step is kept as a screenshot (scripts/screenshots.sh copies them to
// docs/screenshots/) and read at the x5 scale; the sound the game played is
// measured against the times the screenshots were taken.
#include "drive.h"
#include "listen.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Keeps the shot `watch_for` just took under a name of its own.
void keep(const GameSession& game, const std::string& label) {
    std::filesystem::copy_file(game.artifacts + "/latest.png",
                               game.artifacts + "/" + label + ".png",
                               std::filesystem::copy_options::overwrite_existing);
}

// The amber in a rectangle of the picture: its bounding box and how many
// 5x5 blocks of the screen are wholly amber.
struct Ink {
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    int cells = 0, solid_blocks = 0;
};
Ink ink_in(const Shot& s, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (!(s.cell(x, y) == AMBER))
                continue;
            ++ink.cells;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
            int same = 0;
            for (int dy = 0; dy < 5; ++dy)
                for (int dx = 0; dx < 5; ++dx)
                    same += s.at(5 * x + dx, 5 * y + dy) == AMBER;
            ink.solid_blocks += same >= 24;
        }
    return ink;
}

// A prompt in amber under the rooms: its top row at y 88, centred on x 80,
// every lit pixel of the picture a 5x5 block on the screen.
void expect_prompt(const Shot& s, const std::string& text) {
    SCOPED_TRACE(text);
    DayView v = read_day(s);
    EXPECT_EQ(v.prompt, text) << v.describe();
    Ink ink = ink_in(s, 0, 76, 159, 119);
    EXPECT_EQ(ink.y0, 88);
    EXPECT_LE(ink.y1, 95);
    EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, 80, 2.0);
    EXPECT_LE(ink.x1 - ink.x0 + 1, 8 * static_cast<int>(text.size()));
    EXPECT_GE(ink.solid_blocks, ink.cells - 2);
}

Shot watch_day(GameSession& game, const std::function<bool(const DayView&)>& wanted,
               double timeout) {
    return watch_for(
        game, [&](const Shot& s) { return wanted(read_day(s)); }, timeout);
}

// Holds a key until `wanted` shows, then lets go.
Shot press_day(GameSession& game, const std::string& key,
               const std::function<bool(const DayView&)>& wanted, double timeout) {
    return press_until(
        game, key, [&](const Shot& s) { return wanted(read_day(s)); }, timeout);
}

// Walks with an arrow held until `wanted` shows: `pixels` at five a second,
// and a generous margin for a loaded machine.
Shot walk_until(GameSession& game, const std::string& arrow,
                const std::function<bool(const DayView&)>& wanted, int pixels) {
    return press_day(game, arrow, wanted, pixels / 5.0 + SOON);
}

const std::string XM_DAY = std::string(CHARLES_DATA_DIR) + "/xm/a.xm";
const std::string XM_TITLE = std::string(CHARLES_DATA_DIR) + "/xm/b.xm";

TEST(GuidedRun, FromTheCaptionThroughADayAndBackToExit) {
    GameSession game(CHARLES_DATA_DIR, "guided-run");
    ASSERT_TRUE(game.launch()) << game.errors();

    // The caption, in silence.
    Shot caption = watch_for(game, shows_caption, SOON);
    ASSERT_GT(caption.w, 0) << "no caption";
    keep(game, "01-caption");
    sleep_for(1.0); // a second of the caption, to listen to
    const double caption_left = wall_clock();

    // The title with Start highlighted; Start chosen.
    auto title_on = [](int item) {
        return [item](const Shot& s) { return shows_title(s) && title_highlight(s) == item; };
    };
    // A choice is taken: the chosen item blinks, or (a screenshot can miss
    // the blink's fifths of a second on a busy machine) the interlude follows.
    const auto chosen = [](const Shot& s) {
        return (shows_title(s) && title_highlight(s) < 0) || shows_black(s);
    };
    Shot title = press_until(game, "space", title_on(0), SOON);
    ASSERT_GT(title.w, 0) << "no title after the caption";
    keep(game, "02-title");
    sleep_for(6.0); // the title's music, heard for a while
    const double start_chosen = wall_clock();
    ASSERT_GT(press_until(game, "space", chosen, SOON).w, 0) << "Start was not taken";

    // The one-second interlude, then the day's arrival: the bars, the rooms,
    // Charles at the left end facing left, no prompt yet.
    // (How long the interlude lasts is heard below, in the recording.)
    Shot interlude = watch_for_scene(game, "black", SOON);
    ASSERT_GT(interlude.w, 0) << "no interlude after Start";
    EXPECT_GT(interlude.time - start_chosen, 1.5) << "Start blinks for two seconds first";
    keep(game, "03-interlude");
    // A screenshot can catch a frame half drawn over the one before (here
    // the black of the interlude): wait for one with all four bars read.
    auto all_bars = [](const DayView& v) {
        for (Bar b : v.bar)
            if (b != Bar::level)
                return false;
        return true;
    };
    Shot arrival = watch_day(
        game, [&](const DayView& v) { return v.roaming_look() && all_bars(v); }, SOON);
    ASSERT_GT(arrival.w, 0) << "no day after the interlude";
    keep(game, "04-arrival");
    {
        DayView v = read_day(arrival);
        EXPECT_EQ(v.charles_x, 18) << v.describe();
        EXPECT_FALSE(v.facing_right);
        EXPECT_EQ(v.prompt, "");
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v.bar[i], Bar::level) << "need " << i;
            EXPECT_NEAR(v.level[i], 0.9, 0.05) << "need " << i;
        }
    }
    const double day_began = arrival.time;

    // The welcome comes by itself (on the fifth tick, which the headless
    // tests count), and is pressed through line by line.
    Shot welcome = watch_day(
        game, [](const DayView& v) { return v.dialogue; }, SOON);
    ASSERT_GT(welcome.w, 0) << "no welcome";
    {
        DayView v = read_day(welcome);
        EXPECT_TRUE(v.bars && v.strip) << "the rooms stay above the dialogue box: " << v.describe();
        EXPECT_EQ(v.charles_x, 18);
        EXPECT_EQ(v.speaker, 4) << "the nurse greets him";
        Ink text = ink_in(welcome, 40, 78, 159, 119);
        EXPECT_EQ(text.x0, 40) << "the words start at x 40";
        EXPECT_EQ(text.y0, 78) << "and at y 78";
        EXPECT_GE(text.solid_blocks, text.cells - 2);
    }
    std::vector<Said> said = press_through(game, 60, "05-welcome");
    EXPECT_EQ(conversation_faults(said, 0), "");

    // Company is full after it; Charles stands on the talk spot.
    Shot talk_spot = watch_day(
        game,
        [](const DayView& v) {
            return v.roaming_look() && !v.prompt.empty() && v.bar[0] == Bar::level;
        },
        SOON);
    ASSERT_GT(talk_spot.w, 0);
    keep(game, "06-talk-prompt");
    expect_prompt(talk_spot, "[talk]");
    EXPECT_NEAR(read_day(talk_spot).level[0], 1.0, 0.05);

    // Right held: he turns and walks, a pixel a tick, to the table. His
    // speed is the behaviour here: each screenshot is taken somewhere between
    // the moment it was asked for and the moment it came back, so the
    // distance walked between two of them is bounded on both sides; a tick's
    // pixel either way allows for where in its tick each shot fell.
    game.key_down("Right");
    Shot step1 = watch_day(
        game, [](const DayView& v) { return v.charles_x > 18 && v.charles_x < 30; }, SOON);
    const double step1_done = wall_clock();
    sleep_for(3.0);
    const double step2_asked = wall_clock();
    Shot step2 = game.shot("07-walking");
    const double step2_done = wall_clock();
    game.key_up("Right");
    {
        DayView a = read_day(step1), b = read_day(step2);
        ASSERT_GT(step1.w, 0) << "he does not walk";
        EXPECT_TRUE(a.facing_right && b.facing_right) << a.describe() << " / " << b.describe();
        const int walked = b.charles_x - a.charles_x;
        const double least = 5.0 * (step2_asked - step1_done) - 2,
                     most = 5.0 * (step2_done - step1.time) + 2;
        printf("walking: px %d to %d between %.2f and %.2f s apart: %d px, %.1f to %.1f expected\n",
               a.charles_x, b.charles_x, step2_asked - step1_done, step2_done - step1.time, walked,
               least, most);
        EXPECT_GE(walked, least) << "five pixels a second";
        EXPECT_LE(walked, most) << "five pixels a second";
        EXPECT_EQ(b.prompt, "") << "no prompt on the way";
    }
    Shot table = walk_until(
        game, "Right", [](const DayView& v) { return v.prompt == "[eat]"; }, 53);
    ASSERT_GT(table.w, 0) << "no [eat] prompt on the way to the table";
    keep(game, "08-eat-prompt");
    expect_prompt(table, "[eat]");
    {
        int x = read_day(table).charles_x;
        EXPECT_GE(x, 53);
        EXPECT_LE(x, 71);
    }

    // A meal: the eating frames in turn, then he stands at 65 facing left.
    Shot eating = press_day(
        game, "space", [](const DayView& v) { return v.eating_frame >= 0; }, SOON);
    ASSERT_GT(eating.w, 0) << "no eating frames";
    keep(game, "09-eating");
    const int first_bite = read_day(eating).eating_frame;
    EXPECT_EQ(read_day(eating).prompt, "") << "no prompt while eating";
    Shot other_bite = watch_day(
        game, [&](const DayView& v) { return v.eating_frame == 1 - first_bite; }, SOON);
    EXPECT_GT(other_bite.w, 0) << "the two eating frames take turns";
    Shot fed = watch_day(
        game,
        [](const DayView& v) {
            return v.eating_frame < 0 && v.charles_x >= 0 && v.bar[1] == Bar::level;
        },
        40);
    ASSERT_GT(fed.w, 0) << "the meal never ended";
    {
        DayView v = read_day(fed);
        EXPECT_EQ(v.charles_x, 65);
        EXPECT_FALSE(v.facing_right);
        EXPECT_NEAR(v.level[1], 1.0, 0.05) << "food is full";
    }

    // On to the toilet, and the bed.
    Shot toilet = walk_until(
        game, "Right", [](const DayView& v) { return v.prompt == "[go to toilet]"; }, 25);
    ASSERT_GT(toilet.w, 0) << "no toilet prompt";
    keep(game, "10-toilet-prompt");
    expect_prompt(toilet, "[go to toilet]");
    Shot bed = walk_until(
        game, "Right", [](const DayView& v) { return v.prompt == "[go to bed]"; }, 46);
    ASSERT_GT(bed.w, 0) << "no bed prompt";
    keep(game, "11-bed-prompt");
    expect_prompt(bed, "[go to bed]");
    EXPECT_GE(read_day(bed).charles_x, 136);

    // The first bedtime: his one line, then straight to sleep.
    Shot bedtime = press_day(
        game, "space", [](const DayView& v) { return v.dialogue; }, SOON);
    ASSERT_GT(bedtime.w, 0) << "no bedtime monologue";
    keep(game, "12-bedtime");
    said = press_through(game, 30);
    EXPECT_EQ(conversation_faults(said, 11), "");
    Shot asleep = watch_day(
        game, [](const DayView& v) { return v.asleep; }, SOON);
    ASSERT_GT(asleep.w, 0) << "he does not go to sleep after his line";
    keep(game, "13-asleep");
    EXPECT_EQ(read_day(asleep).charles_x, -1) << "only the sleeping Charles is drawn";
    Shot awake = watch_day(
        game,
        [](const DayView& v) { return !v.asleep && v.charles_x >= 136 && v.bar[3] == Bar::level; },
        60);
    ASSERT_GT(awake.w, 0) << "he never woke";
    EXPECT_NEAR(read_day(awake).level[3], 1.0, 0.05) << "sleep is full";

    // Back to the nurse for a chat.
    Shot nurse = walk_until(
        game, "Left", [](const DayView& v) { return v.prompt == "[talk]"; }, 142);
    ASSERT_GT(nurse.w, 0) << "no talk prompt back at the left end";
    EXPECT_LE(read_day(nurse).charles_x, 23);
    Shot chat = press_day(
        game, "space", [](const DayView& v) { return v.dialogue; }, SOON);
    ASSERT_GT(chat.w, 0) << "no chat with the nurse";
    keep(game, "14-nurse");
    said = press_through(game, 90);
    EXPECT_EQ(conversation_faults(said, 1), "");

    // Escape ends the day on the spot. The closing interlude, entered with
    // Escape's quit still set, passes without a tick: the title comes straight
    // back, its music from the start. Had the interlude run, its 3.2 s of
    // black would be on every screenshot taken meanwhile (and in the
    // recording, as silence: below).
    Shot before_escape = watch_day(
        game, [](const DayView& v) { return v.roaming_look(); }, SOON);
    ASSERT_GT(before_escape.w, 0);
    const double day_left = wall_clock();
    int black_looks = 0, looks = 0;
    Shot again = press_until(
        game, "Escape",
        [&](const Shot& s) {
            ++looks;
            black_looks += shows_black(s);
            return shows_title(s) && title_highlight(s) == 0;
        },
        SOON);
    ASSERT_GT(again.w, 0) << "no title after Escape";
    keep(game, "15-title-again");
    printf("escape: the title %.2f s after Escape went down, %d of %d looks black\n",
           again.time - day_left, black_looks, looks);
    EXPECT_EQ(black_looks, 0) << "Escape leaves the day at once, without the closing interlude";
    sleep_for(6.0); // the title's music, heard for a while

    // Exit.
    Shot on_exit = press_until(game, "Down", title_on(1), SOON);
    ASSERT_GT(on_exit.w, 0) << "Down moves the bar to Exit";
    keep(game, "16-exit");
    const double exit_chosen = wall_clock();
    press_until(game, "space", chosen, SOON); // the blink, or the end of the game
    EXPECT_EQ(game.wait_exit(SOON), 0) << game.errors();
    const double took = wall_clock() - exit_chosen;
    printf("exit: the game ended %.2f s after Space went down\n", took);
    EXPECT_GT(took, 1.5) << "Exit blinks for two seconds first";

    // What was heard, scene by scene.
    Heard heard(game);
    ASSERT_FALSE(heard.empty()) << "the sink heard nothing";
    // (The sink starts when the game opens the sound, which can be a moment
    // after the caption first shows.)
    const double intro_rms = heard.rms(std::max(caption.time, heard.start() + 0.05), caption_left);
    printf("sound: caption rms %.5f\n", intro_rms);
    EXPECT_GE(intro_rms, 0.0);
    EXPECT_LT(intro_rms, 0.0005) << "the caption is silent";

    const std::vector<float> day_track = render_track(XM_DAY, 240),
                             title_track = render_track(XM_TITLE, 240);
    ASSERT_FALSE(day_track.empty());
    ASSERT_FALSE(title_track.empty());
    struct Heard_as {
        const char* scene;
        double from, to;    // wall clock
        double since_start; // seconds from the track's start to `from`, as far as the screen tells
        const std::vector<float>& expected;
        const std::vector<float>& other;
    };
    const Heard_as pieces[] = {
        {"title", title.time + 0.5, title.time + 5.5, 0.5, title_track, day_track},
        {"day", table.time - 8, table.time, table.time - 8 - day_began, day_track, title_track},
        {"title again", again.time + 0.5, again.time + 5.5, 0.5, title_track, day_track},
    };
    for (const Heard_as& p : pieces) {
        SCOPED_TRACE(p.scene);
        const std::vector<float> stretch = heard.mono_11025(p.from, p.to);
        ASSERT_GT(stretch.size(), 11025u * 4);
        // The screen sees a scene begin a little after it did, the sink hears
        // it a little later still; three seconds either way cover both.
        MusicMatch right = best_match(stretch, p.expected, p.since_start - 3, p.since_start + 3);
        MusicMatch wrong = best_match(stretch, p.other, 0, 90);
        printf(
            "sound: %s rms %.4f, its track %.3f at %.2f s (screen says %.2f s), the other %.3f\n",
            p.scene, heard.rms(p.from, p.to), right.likeness, right.position, p.since_start,
            wrong.likeness);
        EXPECT_GT(right.likeness, 0.85);
        EXPECT_LT(wrong.likeness, right.likeness - 0.1);
    }

    // The interlude: exact silence for as long as it lasts. After Escape the
    // day's music gives way to the title's with hardly a pause.
    const Heard::Span short_gap = heard.longest_silence(start_chosen, arrival.time + 2);
    const Heard::Span escape_gap = heard.longest_silence(day_left, again.time + 2);
    printf("sound: 1 s interlude silent for %.2f s from %.2f s after Start; after Escape silent "
           "for %.2f s\n",
           short_gap.length(), short_gap.from - start_chosen, escape_gap.length());
    // The interlude's 1.2 s are counted by the game's own timer, which a
    // loaded machine delays but does not stretch; the closing interlude,
    // had it run after Escape, would be 3.2 s of silence.
    EXPECT_NEAR(short_gap.length(), 1.2, 0.45);
    EXPECT_LT(escape_gap.length(), 1.6);
    // Silence begins when the interlude does, two seconds after Start (the
    // blink), later by a tick or two and the sink's delay.
    EXPECT_GT(short_gap.from - start_chosen, 1.8);
    EXPECT_LT(short_gap.from - start_chosen, 4.0);
}

} // namespace
