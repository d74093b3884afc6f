// Quick taps, a stall and a lost focus, in the real game: every tap counts,
// a stopped game does not make up the time it lost, and a game that loses the
// focus pauses until it has it back.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <signal.h>
#include <string>

namespace {

// A tap as a quick player makes one: down for 60 to 100 ms, at any moment
// against the game's ticks.
void tap(GameSession& game, const std::string& key, std::mt19937& rng) {
    std::uniform_real_distribution<double> phase(0, 0.2), length(0.06, 0.1);
    sleep_for(phase(rng));
    game.key_down(key);
    sleep_for(length(rng));
    game.key_up(key);
}

// The paused picture: the amber box around "paused" in the middle.
bool shows_paused(const Shot& s) {
    return s.count_cells(50, 55, 109, 55, AMBER) >= 55 &&
           s.count_cells(50, 70, 109, 70, AMBER) >= 55;
}

// The caption, dimmed under the paused picture.
bool shows_dim_caption(const Shot& s) {
    return shows_paused(s) && s.count_cells(7, 45, 150, 52, Shot::Px{106, 70, 18}) > 150;
}

std::function<bool(const Shot&)> title_on(int item) {
    return [item](const Shot& s) { return shows_title(s) && title_highlight(s) == item; };
}

TEST(RealGame, QuickTapsAllCount) {
    GameSession game(CHARLES_DATA_DIR, "quick-taps");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0) << "no caption";
    std::mt19937 rng(17);
    tap(game, "space", rng);
    ASSERT_GT(watch_for(game, title_on(0), SOON).w, 0) << "a tap of Space ended the caption";

    // The title: every tap of Down moves the highlight, once.
    for (int n = 1; n <= 10; ++n) {
        tap(game, "Down", rng);
        ASSERT_GT(watch_for(game, title_on(n % 2), SOON).w, 0) << "tap " << n << " was lost";
    }
    // Start chosen with a tap; the welcome is tapped through, a line a tap.
    tap(game, "space", rng);
    Shot talk = watch_for(
        game, [](const Shot& s) { return read_day(s).conversation >= 0; }, 2 * SOON);
    ASSERT_GT(talk.w, 0) << "no conversation after Start";
    const DayView first = read_day(talk);
    ASSERT_EQ(first.line, 0) << first.describe();
    const int lines = lines_in(first.conversation);
    std::vector<std::pair<int, int>> words = first.same_words;
    for (int line = 1; line < lines; ++line) {
        tap(game, "space", rng);
        Shot next = watch_for(
            game,
            [&](const Shot& s) {
                const DayView v = read_day(s);
                return v.dialogue && v.conversation >= 0 && v.same_words != words;
            },
            SOON);
        ASSERT_GT(next.w, 0) << "the tap on line " << line - 1 << " was lost";
        words = read_day(next).same_words;
    }
    tap(game, "space", rng);
    EXPECT_GT(watch_for(
                  game, [](const Shot& s) { return read_day(s).roaming_look(); }, SOON)
                  .w,
              0)
        << "the last line's tap ends the welcome";
    leave_with_escape(game);
}

TEST(RealGame, AStoppedGameDoesNotMakeUpTheTimeLost) {
    GameSession game(CHARLES_DATA_DIR, "stall");
    ASSERT_TRUE(game.launch()) << game.errors();
    Shot caption = watch_for(game, shows_caption, SOON);
    ASSERT_GT(caption.w, 0) << "no caption";
    kill(game.pid(), SIGSTOP);
    sleep_for(10);
    kill(game.pid(), SIGCONT);
    const double resumed = wall_clock();
    // Ten seconds of ticks made up at once would end the 4.2 s caption
    // within a tick or two; a second of them leaves it up for a while yet.
    // Every screenshot shows it, up to one asked for two ticks after the game
    // went on (however long a screenshot takes on a busy machine).
    Shot s;
    do {
        s = game.shot("after-stall");
        ASSERT_TRUE(shows_caption(s))
            << "the caption is gone " << s.time - resumed << " s after the game went on";
    } while (s.time < resumed + 0.4);
    EXPECT_GT(watch_for(game, title_on(0), SOON).w, 0) << "the caption gives way to the title";
    leave_with_escape(game);
}

TEST(RealGame, ALostFocusPausesTheGameUntilItComesBack) {
    GameSession game(CHARLES_DATA_DIR, "focus");
    game.args = {"--window"};
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0) << "no caption";
    const std::string charles = game.on_display("xdotool search --name '^Charles$' | head -1");
    ASSERT_FALSE(charles.empty());
    // Another window takes the focus the game had.
    game.on_display("xdotool windowfocus --sync " + charles);
    const pid_t logo = static_cast<pid_t>(std::stol(
        "0" + game.on_display("xlogo -geometry 100x100+650+450 >/dev/null 2>&1 & echo $!")));
    ASSERT_GT(logo, 0);
    std::string other;
    for (double until = wall_clock() + SOON; other.empty() && wall_clock() < until; sleep_for(0.05))
        other = game.on_display("xdotool search --class xlogo | head -1");
    ASSERT_FALSE(other.empty()) << "xlogo did not start";
    game.on_display("xdotool windowfocus --sync " + other);
    const double away = wall_clock();
    ASSERT_GT(watch_for(game, shows_dim_caption, SOON).w, 0) << "the game did not pause";
    // Longer than the caption's 4.2 s: still paused, the caption under it.
    sleep_for(std::max(0.0, away + 6 - wall_clock()));
    Shot still = game.shot("paused");
    EXPECT_TRUE(shows_dim_caption(still)) << "the caption did not outlast its time while paused";
    // The focus back: the caption as it was, then the title in its own time.
    game.on_display("xdotool windowfocus --sync " + charles);
    Shot back = watch_for(game, shows_caption, SOON);
    EXPECT_GT(back.w, 0) << "the game did not go on with the focus back";
    EXPECT_GT(watch_for(game, title_on(0), SOON).w, 0) << "the caption gives way to the title";
    kill(logo, SIGTERM);
    leave_with_escape(game);
}

// P in the middle of the welcome: the picture dims under "paused" and stays
// so; P again, and the same line is there to be read.
TEST(RealGame, PPausesAndPGoesOn) {
    GameSession game(CHARLES_DATA_DIR, "pause-key");
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(watch_for(game, shows_caption, SOON).w, 0) << "no caption";
    ASSERT_GT(press_until(game, "space", title_on(0), SOON).w, 0) << "no title";
    sleep_for(TWO_TICKS); // a tick with Space up, so that the next press is a fresh one
    ASSERT_GT(press_until(
                  game, "space", [](const Shot& s) { return !shows_title(s); }, SOON)
                  .w,
              0)
        << "Start was not taken";
    Shot talk = watch_for(
        game, [](const Shot& s) { return read_day(s).conversation >= 0; }, 2 * SOON);
    ASSERT_GT(talk.w, 0) << "no conversation after Start";
    const DayView before = read_day(talk);
    std::mt19937 rng(7);
    tap(game, "p", rng);
    const double paused = wall_clock();
    ASSERT_GT(watch_for(game, shows_paused, SOON).w, 0) << "P did not pause";
    sleep_for(std::max(0.0, paused + 6 - wall_clock()));
    EXPECT_TRUE(shows_paused(game.shot("paused")));
    tap(game, "p", rng);
    Shot back = watch_for(
        game, [](const Shot& s) { return read_day(s).conversation >= 0; }, SOON);
    ASSERT_GT(back.w, 0) << "P did not go on";
    EXPECT_EQ(read_day(back).same_words, before.same_words) << "the same line as before";
    leave_with_escape(game);
}

} // namespace
