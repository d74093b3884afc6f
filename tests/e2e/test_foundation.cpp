// The game as a stranger first meets it: the caption, the title menu with its
// music and blip, and a clean exit.
#include "session.h"

#include <gtest/gtest.h>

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

// The highlight bar of an item: x 105-156 over y 30-40 (Start) or 48-58 (Exit).
int bar_cells(const Shot& s, int item) {
    int top = item == 0 ? 30 : 48;
    return s.count_cells(105, top, 156, top + 10, AMBER);
}

TEST(FirstMeeting, CaptionTitleMusicAndExit) {
    GameSession game(CHARLES_DATA_DIR, "first-meeting");
    ASSERT_TRUE(game.launch()) << game.errors();
    sleep_for(1.2);
    Shot intro = game.shot("1-intro");
    expect_caption(intro);

    game.hold("space");
    sleep_for(1.5);
    Shot title = game.shot("2-title-start");
    EXPECT_GT(bar_cells(title, 0), 400) << "the bar on Start after a key press";
    EXPECT_LT(bar_cells(title, 1), 300);

    game.hold("Down");
    sleep_for(0.6);
    Shot exit_selected = game.shot("3-title-exit");
    EXPECT_GT(bar_cells(exit_selected, 1), 400) << "the bar on Exit after Down";
    EXPECT_LT(bar_cells(exit_selected, 0), 300);

    double chosen = wall_clock();
    game.hold("space");
    int status = game.wait_exit(10);
    double took = wall_clock() - chosen;
    EXPECT_EQ(status, 0) << game.errors();
    EXPECT_GT(took, 1.5) << "the choice blinks for two seconds first";
    EXPECT_LT(took, 4.0);

    // What the sink heard: silence under the caption, music under the title.
    double silence = game.rms_between(intro.time - 0.8, intro.time);
    double music = game.rms_between(title.time - 1.0, exit_selected.time);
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
    sleep_for(0.8);
    game.click();
    sleep_for(1.5);
    double before = wall_clock();
    game.hold("Down", 0.4);
    sleep_for(0.6);
    double after = wall_clock();
    game.hold("Escape");
    EXPECT_EQ(game.wait_exit(10), 0);
    double quiet = game.rms_between(before - 1.0, before);
    double blip = game.rms_between(before, after);
    printf("sound: before Down rms %.5f, after Down rms %.5f\n", quiet, blip);
    EXPECT_GE(quiet, 0.0);
    EXPECT_LT(quiet, 0.0005);
    EXPECT_GT(blip, 0.001);
    EXPECT_NE(game.errors().find("xm/b.xm"), std::string::npos) << "the missing track is named";
    system(("rm -rf '" + data + "'").c_str());
}

} // namespace
