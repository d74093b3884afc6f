// The game as a stranger first meets it: the caption, the title menu with its
// music and blip, and a clean exit.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

// The caption "tolbrudin presents" lies in x 7-150, y 45-52 of the picture.
void expect_caption(const Shot& s) {
    ASSERT_EQ(s.w, 800);
    int caption = s.count_cells(7, 45, 150, 52, AMBER);
    int elsewhere = s.count_cells(0, 0, 159, 119, AMBER) - caption;
    EXPECT_GT(caption, 150) << "the caption in amber";
    EXPECT_LT(elsewhere, 3) << "nothing but the caption (and a jittered pixel or two)";
    // Each picture pixel is a 5x5 block on the screen: take the first lit pixel of
    // the caption and check its whole block.
    for (int y = 45; y <= 52; ++y)
        for (int x = 7; x <= 150; ++x)
            if (s.cell(x, y) == AMBER) {
                int same = 0;
                for (int dy = 0; dy < 5; ++dy)
                    for (int dx = 0; dx < 5; ++dx)
                        same += s.at(5 * x + dx, 5 * y + dy) == AMBER;
                EXPECT_GE(same, 24);
                return;
            }
}

// The title with item 0 (Start) or 1 (Exit) highlighted.
std::function<bool(const Shot&)> title_on(int item) {
    return [item](const Shot& s) { return shows_title(s) && title_highlight(s) == item; };
}

TEST(FirstMeeting, CaptionTitleMusicAndExit) {
    GameSession game(CHARLES_DATA_DIR, "first-meeting");
    ASSERT_TRUE(game.launch()) << game.errors();
    Shot intro = watch_for(game, shows_caption, SOON);
    ASSERT_GT(intro.w, 0) << "no caption";
    expect_caption(intro);

    Shot title = press_until(game, "space", title_on(0), SOON);
    ASSERT_GT(title.w, 0) << "the title, Start highlighted, after a key press";
    EXPECT_GT(highlight_cells(title, 0), 400) << "the bar on Start";
    EXPECT_LT(highlight_cells(title, 1), 300);
    sleep_for(1.0); // a second of the title's music, to listen to

    Shot exit_selected = press_until(game, "Down", title_on(1), SOON);
    ASSERT_GT(exit_selected.w, 0) << "the bar on Exit after Down";
    EXPECT_LT(highlight_cells(exit_selected, 0), 300);

    // Exit chosen: the choice blinks for two seconds, then the game ends.
    double chosen = wall_clock();
    game.key_down("space");
    int status = game.wait_exit(SOON);
    double took = wall_clock() - chosen;
    game.key_up("space");
    EXPECT_EQ(status, 0) << game.errors();
    EXPECT_GT(took, 1.5) << "the choice blinks for two seconds first";

    // What the sink heard: silence under the caption, music under the title.
    double silence =
        game.rms_between(std::max(intro.time - 0.8, game.sink_start() + 0.05), intro.time + 0.5);
    double music = game.rms_between(title.time, exit_selected.time);
    printf("sound: intro rms %.5f, title rms %.5f\n", silence, music);
    EXPECT_GE(silence, 0.0) << "the sink recorded the intro";
    EXPECT_LT(silence, 0.0005);
    EXPECT_GT(music, 0.003) << "the title music reaches the sink";
}

TEST(FirstMeeting, DownSoundsTheBlip) {
    // Without the music files only the blip can sound, so it is heard on its own.
    std::string data = copy_of_data();
    ASSERT_EQ(system(("rm -f '" + data + "/xm/a.xm' '" + data + "/xm/b.xm'").c_str()), 0);
    GameSession game(data, "blip");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0) << "no caption";
    ASSERT_GT(press_until(game, "click", title_on(0), SOON).w, 0) << "no title after a click";
    sleep_for(1.0); // a quiet second before the key
    double before = wall_clock();
    Shot moved = press_until(game, "Down", title_on(1), SOON);
    ASSERT_GT(moved.w, 0) << "Down moves the highlight";
    sleep_for(0.5); // the blip, through the sink
    double after = wall_clock();
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(SOON), 0);
    double quiet = game.rms_between(before - 1.0, before);
    double blip = game.rms_between(before, after);
    printf("sound: before Down rms %.5f, after Down rms %.5f\n", quiet, blip);
    EXPECT_GE(quiet, 0.0);
    EXPECT_LT(quiet, 0.0005);
    EXPECT_GT(blip, 0.001);
    EXPECT_NE(game.errors().find("xm/b.xm"), std::string::npos) << "the missing track is named";
    std::filesystem::remove_all(data);
}

} // namespace
