// A player's machine that is not what the game hoped for: no sound device, no
// display, full screen refused. Each is met with a clear word, and the game
// either leaves with status 1 or plays on.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

int game_lines(const std::string& errors) {
    int n = 0;
    size_t at = 0;
    while ((at = errors.find("charles:", at)) != std::string::npos) {
        if (at == 0 || errors[at - 1] == '\n')
            ++n;
        at += 8;
    }
    return n;
}

// From the caption on: a click ends it, Down moves the highlight, Escape leaves.
void play_title_and_leave(GameSession& game) {
    game.on_display("xdotool mousemove 400 300");
    const Shot caption = watch_for(game, shows_caption, SOON);
    EXPECT_GT(caption.w, 0) << "the caption";
    auto title_on = [](int item) {
        return [item](const Shot& s) { return shows_title(s) && title_highlight(s) == item; };
    };
    EXPECT_GT(press_until(game, "click", title_on(0), SOON).w, 0) << "the title, Start highlighted";
    EXPECT_GT(press_until(game, "Down", title_on(1), SOON).w, 0) << "Down moves the highlight";
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(SOON), 0);
}

TEST(Environment, NoSoundDeviceSaysSoOnceThenPlaysSilently) {
    GameSession game(CHARLES_DATA_DIR, "no-sound-device");
    // ALSA's default device is a card this machine does not have.
    game.set_asoundrc("pcm.!default { type hw; card 9 }\nctl.!default { type hw; card 9 }\n");
    game.start();
    const std::string box = game.wait_message_box(10);
    ASSERT_NE(box.find("Error initialising sound system"), std::string::npos)
        << "box: '" << box << "'; stderr: " << game.errors();
    EXPECT_EQ(game.shot("box").count_pixels(AMBER), 0) << "nothing drawn before the box is read";
    ASSERT_TRUE(game.dismiss_message_box());
    play_title_and_leave(game);
    EXPECT_EQ(game.message_box(), "") << "one box only";
    EXPECT_EQ(game_lines(game.errors()), 0) << game.errors();
    EXPECT_LT(game.sink_start(), 0) << "nothing was played anywhere";
}

struct NoDisplay {
    const char* name;
    const char* display; // null: DISPLAY unset
};

class NoDisplayRow : public testing::TestWithParam<NoDisplay> {};

TEST_P(NoDisplayRow, ClearMessageAndStatusOne) {
    GameSession game(CHARLES_DATA_DIR, std::string("no-display-") + GetParam().name);
    if (GetParam().display)
        game.set_env("DISPLAY", GetParam().display);
    else
        game.unset_env("DISPLAY");
    game.start();
    EXPECT_EQ(game.wait_exit(10), 1);
    const std::string errors = game.errors();
    EXPECT_EQ(game_lines(errors), 1) << errors;
    EXPECT_NE(errors.find("no display could be opened"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(Environment, NoDisplayRow,
                         testing::Values(NoDisplay{"unset", nullptr},
                                         NoDisplay{"no_such_server", ":65001"},
                                         NoDisplay{"not_a_display", "not a display"}),
                         [](const testing::TestParamInfo<NoDisplay>& info) {
                             return std::string(info.param.name);
                         });

// Another program holds the keyboard and pointer (a screen locker, another
// game in full screen): Allegro cannot take full screen, and the game opens
// a window instead. When the grab is let go, the window plays as usual.
TEST(Environment, FullScreenRefusedFallsBackToAWindow) {
    GameSession game(CHARLES_DATA_DIR, "full-screen-refused");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t grabber = fork();
    if (grabber == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], 1);
        setenv("DISPLAY", game.display().c_str(), 1);
        execl(CHARLES_GRABBER, "charles_grabber", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    char said[16] = {0};
    ASSERT_GT(read(out[0], said, sizeof said - 1), 0) << "the grabber holds the grabs";
    close(out[0]);

    ASSERT_TRUE(game.launch()) << game.errors();
    // The window is mapped once the graphics mode is set.
    std::string info;
    for (const double until = wall_clock() + SOON; wall_clock() < until; sleep_for(0.05)) {
        info = game.on_display("xwininfo -name Charles");
        if (info.find("Map State: IsViewable") != std::string::npos)
            break;
    }
    EXPECT_NE(info.find("Width: 800"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 600"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << "a window: " << info;

    kill(grabber, SIGTERM);
    waitpid(grabber, nullptr, 0);
    play_title_and_leave(game);
    EXPECT_EQ(game_lines(game.errors()), 0) << game.errors();
}

} // namespace

// Started from the sources' root, where there are no game files: one line and
// a message box that name the folder looked in and how to start the game.
TEST(Environment, StartedWithoutTheGamesFilesSaysWhereItLookedAndHowToStart) {
    const std::string root = std::string(CHARLES_DATA_DIR) + "/..";
    GameSession game(root, "environment-no-game-files");
    game.start();
    const std::string box = game.wait_message_box(10);
    ASSERT_FALSE(box.empty()) << game.errors();
    ASSERT_TRUE(game.dismiss_message_box());
    EXPECT_EQ(game.wait_exit(10), 1);
    // The folder as the game sees it, without the "..".
    char real[4096];
    ASSERT_NE(realpath(root.c_str(), real), nullptr);
    const std::string errors = game.errors();
    int lines = 0;
    for (size_t at = errors.find("charles:"); at != std::string::npos;
         at = errors.find("charles:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1) << errors;
    for (const std::string& said : {box, errors}) {
        EXPECT_NE(said.find(real), std::string::npos) << said;
        EXPECT_NE(said.find("data folder"), std::string::npos) << said;
        EXPECT_NE(said.find("bash scripts/play.sh"), std::string::npos) << said;
        EXPECT_NE(said.find("installed charles"), std::string::npos) << said;
    }
}
