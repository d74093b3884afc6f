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

#include <cstdio>
#include <filesystem>

namespace {

// Keeps the shot `watch_for` just took under a name of its own.
void keep(const GameSession& game, const std::string& label) {
    std::filesystem::copy_file(game.artifacts + "/latest.png", game.artifacts + "/" + label + ".png",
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

Shot watch_day(GameSession& game, const std::function<bool(const DayView&)>& wanted, double timeout) {
    return watch_for(game, [&](const Shot& s) { return wanted(read_day(s)); }, timeout);
}

// Walks with an arrow held until `wanted` shows, then lets go.
Shot walk_until(GameSession& game, const std::string& arrow, const std::function<bool(const DayView&)>& wanted,
                double timeout) {
    game.key_down(arrow);
    Shot s = watch_day(game, wanted, timeout);
    game.key_up(arrow);
    return s;
}

const std::string XM_DAY = std::string(CHARLES_DATA_DIR) + "/xm/a.xm";
const std::string XM_TITLE = std::string(CHARLES_DATA_DIR) + "/xm/b.xm";

TEST(GuidedRun, FromTheCaptionThroughADayAndBackToExit) {
    GameSession game(CHARLES_DATA_DIR, "guided-run");
    ASSERT_TRUE(game.launch()) << game.errors();

    // The caption, in silence.
    Shot caption = watch_for(game, shows_caption, 5);
    ASSERT_GT(caption.w, 0) << "no caption";
    keep(game, "01-caption");
    sleep_for(1.0);
    const double caption_left = wall_clock();
    game.hold("space");

    // The title with Start highlighted; Start chosen.
    Shot title = watch_for(game, [](const Shot& s) { return shows_title(s) && title_highlight(s) == 0; }, 5);
    ASSERT_GT(title.w, 0) << "no title after the caption";
    keep(game, "02-title");
    sleep_for(6.0); // the title's music, heard for a while
    const double start_chosen = wall_clock();
    game.hold("space");
    Shot blink = watch_for(game, [](const Shot& s) { return shows_title(s) && title_highlight(s) < 0; }, 3);
    EXPECT_GT(blink.w, 0) << "the chosen item blinks";

    // The one-second interlude, then the day's arrival: the bars, the rooms,
    // Charles at the left end facing left, no prompt yet.
    Shot interlude = watch_for_scene(game, "black", 5);
    ASSERT_GT(interlude.w, 0) << "no interlude after Start";
    EXPECT_GT(interlude.time - start_chosen, 1.5) << "Start blinks for two seconds first";
    keep(game, "03-interlude");
    Shot arrival = watch_day(game, [](const DayView& v) { return v.roaming_look(); }, 5);
    ASSERT_GT(arrival.w, 0) << "no day after the interlude";
    keep(game, "04-arrival");
    EXPECT_LT(arrival.time - interlude.time, 2.0);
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

    // The welcome, on the fifth tick, pressed through line by line.
    Shot welcome = watch_day(game, [](const DayView& v) { return v.dialogue; }, 5);
    ASSERT_GT(welcome.w, 0) << "no welcome";
    EXPECT_NEAR(welcome.time - day_began, 1.0, 1.0);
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
    Shot talk_spot = watch_day(game, [](const DayView& v) { return v.roaming_look() && !v.prompt.empty(); }, 5);
    ASSERT_GT(talk_spot.w, 0);
    keep(game, "06-talk-prompt");
    expect_prompt(talk_spot, "[talk]");
    EXPECT_NEAR(read_day(talk_spot).level[0], 1.0, 0.05);

    // Right held: he turns and walks, a pixel a tick, to the table.
    game.key_down("Right");
    Shot step1 = watch_day(game, [](const DayView& v) { return v.charles_x > 18; }, 3);
    sleep_for(2.0);
    Shot step2 = steady_shot(game, "07-walking");
    game.key_up("Right");
    {
        DayView a = read_day(step1), b = read_day(step2);
        EXPECT_TRUE(a.facing_right && b.facing_right) << a.describe() << " / " << b.describe();
        double speed = (b.charles_x - a.charles_x) / (step2.time - step1.time);
        printf("walking: px %d to %d in %.2f s, %.1f px/s\n", a.charles_x, b.charles_x,
               step2.time - step1.time, speed);
        EXPECT_NEAR(speed, 5.0, 1.5) << "five pixels a second";
        EXPECT_EQ(b.prompt, "") << "no prompt on the way";
    }
    Shot table = walk_until(game, "Right", [](const DayView& v) { return v.prompt == "[eat]"; }, 12);
    ASSERT_GT(table.w, 0) << "no [eat] prompt on the way to the table";
    keep(game, "08-eat-prompt");
    expect_prompt(table, "[eat]");
    {
        int x = read_day(table).charles_x;
        EXPECT_GE(x, 53);
        EXPECT_LE(x, 71);
    }

    // A meal: the eating frames in turn, then he stands at 65 facing left.
    game.hold("space");
    Shot eating = watch_day(game, [](const DayView& v) { return v.eating_frame >= 0; }, 3);
    ASSERT_GT(eating.w, 0) << "no eating frames";
    keep(game, "09-eating");
    const int first_bite = read_day(eating).eating_frame;
    EXPECT_EQ(read_day(eating).prompt, "") << "no prompt while eating";
    Shot other_bite = watch_day(game, [&](const DayView& v) { return v.eating_frame == 1 - first_bite; }, 3);
    EXPECT_GT(other_bite.w, 0) << "the two eating frames take turns";
    Shot fed = watch_day(game, [](const DayView& v) { return v.eating_frame < 0 && v.charles_x >= 0; }, 30);
    ASSERT_GT(fed.w, 0) << "the meal never ended";
    {
        DayView v = read_day(fed);
        EXPECT_EQ(v.charles_x, 65);
        EXPECT_FALSE(v.facing_right);
        EXPECT_NEAR(v.level[1], 1.0, 0.05) << "food is full";
    }

    // On to the toilet, and the bed.
    Shot toilet = walk_until(game, "Right", [](const DayView& v) { return v.prompt == "[go to toilet]"; }, 12);
    ASSERT_GT(toilet.w, 0) << "no toilet prompt";
    keep(game, "10-toilet-prompt");
    expect_prompt(toilet, "[go to toilet]");
    Shot bed = walk_until(game, "Right", [](const DayView& v) { return v.prompt == "[go to bed]"; }, 15);
    ASSERT_GT(bed.w, 0) << "no bed prompt";
    keep(game, "11-bed-prompt");
    expect_prompt(bed, "[go to bed]");
    EXPECT_GE(read_day(bed).charles_x, 136);

    // The first bedtime: his one line, then straight to sleep.
    game.hold("space");
    Shot bedtime = watch_day(game, [](const DayView& v) { return v.dialogue; }, 3);
    ASSERT_GT(bedtime.w, 0) << "no bedtime monologue";
    keep(game, "12-bedtime");
    said = press_through(game, 10);
    EXPECT_EQ(conversation_faults(said, 11), "");
    Shot asleep = watch_day(game, [](const DayView& v) { return v.asleep; }, 2);
    ASSERT_GT(asleep.w, 0) << "he does not go to sleep after his line";
    keep(game, "13-asleep");
    EXPECT_EQ(read_day(asleep).charles_x, -1) << "only the sleeping Charles is drawn";
    Shot awake = watch_day(game, [](const DayView& v) { return !v.asleep && v.charles_x >= 136; }, 40);
    ASSERT_GT(awake.w, 0) << "he never woke";
    EXPECT_NEAR(read_day(awake).level[3], 1.0, 0.05) << "sleep is full";

    // Back to the nurse for a chat.
    Shot nurse = walk_until(game, "Left", [](const DayView& v) { return v.prompt == "[talk]"; }, 40);
    ASSERT_GT(nurse.w, 0) << "no talk prompt back at the left end";
    EXPECT_LE(read_day(nurse).charles_x, 23);
    game.hold("space");
    Shot chat = watch_day(game, [](const DayView& v) { return v.dialogue; }, 3);
    ASSERT_GT(chat.w, 0) << "no chat with the nurse";
    keep(game, "14-nurse");
    said = press_through(game, 90);
    EXPECT_EQ(conversation_faults(said, 1), "");

    // Escape ends the day on the spot. The closing interlude, entered with
    // Escape's quit still set, passes without a tick: the title comes straight
    // back, its music from the start.
    Shot before_escape = watch_day(game, [](const DayView& v) { return v.roaming_look(); }, 3);
    ASSERT_GT(before_escape.w, 0);
    const double day_left = wall_clock();
    game.hold("Escape");
    Shot again = watch_for(game, [](const Shot& s) { return shows_title(s) && title_highlight(s) == 0; }, 5);
    ASSERT_GT(again.w, 0) << "no title after Escape";
    keep(game, "15-title-again");
    EXPECT_LT(again.time - day_left, 1.5) << "Escape leaves the day at once";
    sleep_for(6.0);

    // Exit.
    game.hold("Down");
    Shot on_exit = watch_for(game, [](const Shot& s) { return title_highlight(s) == 1; }, 3);
    EXPECT_GT(on_exit.w, 0) << "Down moves the bar to Exit";
    keep(game, "16-exit");
    const double exit_chosen = wall_clock();
    game.hold("space");
    EXPECT_EQ(game.wait_exit(10), 0) << game.errors();
    const double took = wall_clock() - exit_chosen;
    EXPECT_GT(took, 1.5) << "Exit blinks for two seconds first";
    EXPECT_LT(took, 4.5);

    // What was heard, scene by scene.
    Heard heard(game);
    ASSERT_FALSE(heard.empty()) << "the sink heard nothing";
    const double intro_rms = heard.rms(caption.time, caption_left);
    printf("sound: caption rms %.5f\n", intro_rms);
    EXPECT_GE(intro_rms, 0.0);
    EXPECT_LT(intro_rms, 0.0005) << "the caption is silent";

    const std::vector<float> day_track = render_track(XM_DAY, 240), title_track = render_track(XM_TITLE, 240);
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
        printf("sound: %s rms %.4f, its track %.3f at %.2f s (screen says %.2f s), the other %.3f\n", p.scene,
               heard.rms(p.from, p.to), right.likeness, right.position, p.since_start, wrong.likeness);
        EXPECT_GT(right.likeness, 0.85);
        EXPECT_LT(wrong.likeness, right.likeness - 0.2);
    }

    // The interlude: exact silence for as long as it lasts. After Escape the
    // day's music gives way to the title's with hardly a pause.
    const Heard::Span short_gap = heard.longest_silence(start_chosen, arrival.time + 2);
    const Heard::Span escape_gap = heard.longest_silence(day_left, again.time + 2);
    printf("sound: 1 s interlude silent for %.2f s from %.2f s after Start; after Escape silent for %.2f s\n",
           short_gap.length(), short_gap.from - start_chosen, escape_gap.length());
    EXPECT_NEAR(short_gap.length(), 1.2, 0.4);
    EXPECT_LT(escape_gap.length(), 0.6);
    // Silence begins when the interlude does, two seconds after Start (the
    // blink), give or take a tick and the sink's delay.
    EXPECT_NEAR(short_gap.from - start_chosen, 2.0 + 0.5, 0.8);
}

} // namespace
