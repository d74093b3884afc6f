// Today's desktops: full screen fills the display at the largest whole factor,
// Alt+Enter switches to a window and back with the game going on, a window on
// request from the command line, and the game ends cleanly when the X server
// goes away under it. Under Xvfb at 1920x1080 and at 800x600; and under a
// window manager (openbox) on one 800x600 screen and on two monitors side by
// side, where full screen is the window manager's and holds no grab, and the
// window wears the game's class and icon.
#include "drive.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Place {
    int scale, x, y;
};

// The picture as the designed 800x600 screen would show it, read from a
// screenshot where it is enlarged `p.scale` times at (p.x, p.y): each buffer
// pixel at the centre of its block, then drawn 5x5, so that the readers of the
// designed screen (the caption, the title, the day) read it.
Shot as_designed(const Shot& s, const Place& p) {
    Shot d;
    if (s.w < p.x + 160 * p.scale || s.h < p.y + 120 * p.scale)
        return d;
    d.w = 800;
    d.h = 600;
    d.time = s.time;
    d.rgb.resize(800 * 600 * 3);
    for (int by = 0; by < 120; ++by)
        for (int bx = 0; bx < 160; ++bx) {
            const Shot::Px c =
                s.at(p.x + p.scale * bx + p.scale / 2, p.y + p.scale * by + p.scale / 2);
            for (int y = 5 * by; y < 5 * by + 5; ++y)
                for (int x = 5 * bx; x < 5 * bx + 5; ++x) {
                    unsigned char* q = &d.rgb[(static_cast<size_t>(y) * 800 + x) * 3];
                    q[0] = static_cast<unsigned char>(c.r);
                    q[1] = static_cast<unsigned char>(c.g);
                    q[2] = static_cast<unsigned char>(c.b);
                }
        }
    return d;
}

// Screen pixels that do not belong where the picture is said to be: within
// it, pixels unlike the rest of their block (the screen's jitter moves a few
// single pixels per tick: it leaves at most 2 per block); around it (when
// `border` is set), pixels that are not black.
struct Fit {
    int broken_blocks = 0;
    int lit_border = 0;
};
Fit fit_of(const Shot& s, const Place& p, bool border) {
    Fit fit;
    const int f = p.scale;
    for (int by = 0; by < 120; ++by)
        for (int bx = 0; bx < 160; ++bx) {
            const Shot::Px c = s.at(p.x + f * bx + f / 2, p.y + f * by + f / 2);
            int odd = 0;
            for (int y = 0; y < f; ++y)
                for (int x = 0; x < f; ++x)
                    odd += !(s.at(p.x + f * bx + x, p.y + f * by + y) == c);
            fit.broken_blocks += odd > 2;
        }
    if (border)
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const bool inside = x >= p.x && x < p.x + 160 * f && y >= p.y && y < p.y + 120 * f;
                fit.lit_border += !inside && !(s.at(x, y) == BLACK);
            }
    return fit;
}

// The title, its item `item` highlighted, at `p` and nowhere else.
bool title_at(const Shot& s, const Place& p, int item, bool border) {
    const Shot d = as_designed(s, p);
    if (d.w == 0 || !shows_title(d) || title_highlight(d) != item)
        return false;
    const Fit fit = fit_of(s, p, border);
    return fit.broken_blocks == 0 && fit.lit_border == 0;
}

// The window named "Charles" as xwininfo tells it.
struct WindowInfo {
    int w = 0, h = 0;
    int x = 0, y = 0; // its top-left corner on the root
    bool viewable = false;
};
WindowInfo charles_window(GameSession& game) {
    const std::string info = game.on_display("xwininfo -name Charles 2>/dev/null");
    WindowInfo wi;
    std::istringstream in(info);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("  Width: ") == 0)
            wi.w = std::stoi(line.substr(9));
        if (line.find("  Height: ") == 0)
            wi.h = std::stoi(line.substr(10));
        if (line.find("  Absolute upper-left X: ") == 0)
            wi.x = std::stoi(line.substr(25));
        if (line.find("  Absolute upper-left Y: ") == 0)
            wi.y = std::stoi(line.substr(25));
        if (line.find("Map State: IsViewable") != std::string::npos)
            wi.viewable = true;
    }
    return wi;
}

bool wait_window(GameSession& game, int w, int h, bool viewable, double timeout) {
    for (const double until = wall_clock() + timeout; wall_clock() < until; sleep_for(0.1)) {
        const WindowInfo wi = charles_window(game);
        if (wi.viewable == viewable && (!viewable || (wi.w == w && wi.h == h)))
            return true;
    }
    return false;
}

// Lines the game wrote on stderr in its own name.
std::vector<std::string> game_lines(const std::string& errors) {
    std::vector<std::string> lines;
    std::istringstream in(errors);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("charles:", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The lowest loudness of the recording in quarter seconds from `from` to
// `to`, waiting (up to a generous deadline) until the sink has heard it all.
double quietest_between(GameSession& game, double from, double to) {
    for (const double until = wall_clock() + 20; wall_clock() < until; sleep_for(0.2))
        if (game.rms_between(to - 0.25, to) >= 0)
            break;
    double quietest = 1;
    for (double t = from; t + 0.25 <= to; t += 0.25)
        quietest = std::min(quietest, game.rms_between(t, t + 0.25));
    return quietest;
}

struct Desk {
    const char* name;
    const char* screen; // as Xvfb takes it
    Place full;         // the picture in full screen
    int window;         // the window's factor
};

const Desk WIDE{"1920x1080", "1920x1080x24", {9, 240, 0}, 8};
const Desk DESIGNED{"800x600", "800x600x24", {5, 0, 0}, 5};

std::string desk_name(const testing::TestParamInfo<Desk>& info) {
    return std::string("at_") + info.param.name;
}

class OnDesk : public testing::TestWithParam<Desk> {};

// From the caption (a click ends it) to the title with Start highlighted, in
// full screen.
Shot to_title(GameSession& game, const Place& p) {
    const Shot first = watch_for(
        game,
        [&](const Shot& s) {
            const Shot d = as_designed(s, p);
            return d.w > 0 && (shows_caption(d) || shows_title(d));
        },
        30);
    EXPECT_GT(first.w, 0) << "the caption or the title at x" << p.scale;
    if (first.w > 0 && shows_caption(as_designed(first, p)))
        game.click();
    return watch_for(
        game, [&](const Shot& s) { return title_at(s, p, 0, true); }, 30);
}

TEST_P(OnDesk, FullScreenShowsThePictureAtTheLargestWholeFactorCentredOnBlack) {
    const Desk& desk = GetParam();
    GameSession game(CHARLES_DATA_DIR, std::string("desktop-full-") + desk.name, desk.screen);
    ASSERT_TRUE(game.launch()) << game.errors();
    const Shot title = to_title(game, desk.full);
    ASSERT_GT(title.w, 0) << "the title at x" << desk.full.scale << " at " << desk.full.x << ","
                          << desk.full.y;
    // Kept for the README's pictures of a wide screen.
    EXPECT_TRUE(title_at(steady_shot(game, "title"), desk.full, 0, true));
    // Not at the next factor up or down either.
    for (int other : {desk.full.scale - 1, desk.full.scale + 1}) {
        const Place p = {other, (title.w - 160 * other) / 2, (title.h - 120 * other) / 2};
        if (p.x >= 0 && p.y >= 0) {
            EXPECT_FALSE(title_at(title, p, 0, true)) << "x" << other;
        }
    }
    EXPECT_FALSE(charles_window(game).viewable) << "full screen, not a window";
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(10), 0);
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

TEST_P(OnDesk, AltEnterSwitchesToAWindowAndBackWhileTheTitleGoesOn) {
    const Desk& desk = GetParam();
    GameSession game(CHARLES_DATA_DIR, std::string("desktop-switch-") + desk.name, desk.screen);
    ASSERT_TRUE(game.launch()) << game.errors();
    const Shot title = to_title(game, desk.full);
    ASSERT_GT(title.w, 0);
    ASSERT_GT(press_until(
                  game, "Down", [&](const Shot& s) { return title_at(s, desk.full, 1, true); }, 20)
                  .w,
              0)
        << "Exit highlighted";

    // To a window: the largest whole multiple that fits comfortably, named
    // "Charles", at the desktop's top-left corner (there is no window manager
    // to place it), showing the title just as it was.
    const Place in_window = {desk.window, 0, 0};
    const int ww = 160 * desk.window, wh = 120 * desk.window;
    const double to_window = wall_clock();
    game.hold_keys({"alt", "Return"}, 0.4);
    ASSERT_TRUE(wait_window(game, ww, wh, true, 20))
        << "a " << ww << "x" << wh << " window: " << game.on_display("xwininfo -name Charles");
    ASSERT_GT(watch_for(
                  game, [&](const Shot& s) { return title_at(s, in_window, 1, false); }, 20)
                  .w,
              0)
        << "the title in the window, Exit still highlighted";
    // The window takes keys as full screen did.
    ASSERT_GT(press_until(
                  game, "Down", [&](const Shot& s) { return title_at(s, in_window, 0, false); }, 20)
                  .w,
              0)
        << "Start highlighted in the window";

    // And back to full screen.
    const double to_full = wall_clock();
    game.hold_keys({"alt", "Return"}, 0.4);
    ASSERT_TRUE(wait_window(game, 0, 0, false, 20)) << "the window gone";
    const Shot back = watch_for(
        game, [&](const Shot& s) { return title_at(s, desk.full, 0, true); }, 20);
    ASSERT_GT(back.w, 0) << "the title in full screen again, Start highlighted";

    // The title's music played on through both switches, never silent.
    // (From a moment after the title came, whose music starts with it.)
    EXPECT_GT(quietest_between(game, std::max(title.time + 0.5, to_window - 1), to_window + 2),
              0.0005);
    EXPECT_GT(quietest_between(game, std::max(title.time + 0.5, to_full - 1), to_full + 2), 0.0005);

    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(10), 0);
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(Desktop, OnDesk, testing::Values(WIDE, DESIGNED), desk_name);

// In a window the window manager's close button ends the game, as Exit does.
TEST(Desktop, TheWindowsCloseButtonEndsTheGame) {
    GameSession game(CHARLES_DATA_DIR, "desktop-close-button", WIDE.screen);
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(to_title(game, WIDE.full).w, 0);
    game.hold_keys({"alt", "Return"}, 0.4);
    ASSERT_TRUE(wait_window(game, 160 * WIDE.window, 120 * WIDE.window, true, 20));
    EXPECT_EQ(system(("DISPLAY=" + game.display() + " " CHARLES_CLOSER).c_str()), 0);
    EXPECT_EQ(game.wait_exit(10), 0);
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

struct Asked {
    const char* name;
    Desk desk;
    std::vector<std::string> args;
    int factor;   // the window's
    bool says_so; // one line on stderr about the factor it could not have
};

class WindowAsked : public testing::TestWithParam<Asked> {};

TEST_P(WindowAsked, OpensAWindowOfTheFactorThatFits) {
    const Asked& a = GetParam();
    GameSession game(CHARLES_DATA_DIR, std::string("desktop-window-") + a.name, a.desk.screen);
    game.args = a.args;
    ASSERT_TRUE(game.launch()) << game.errors();
    const int ww = 160 * a.factor, wh = 120 * a.factor;
    EXPECT_TRUE(wait_window(game, ww, wh, true, 20))
        << "a " << ww << "x" << wh << " window: " << game.on_display("xwininfo -name Charles");
    const Place p = {a.factor, 0, 0};
    const Shot seen = watch_for(
        game,
        [&](const Shot& s) {
            const Shot d = as_designed(s, p);
            return d.w > 0 && (shows_caption(d) || shows_title(d)) &&
                   fit_of(s, p, false).broken_blocks == 0;
        },
        30);
    EXPECT_GT(seen.w, 0) << "the picture at x" << a.factor << " in the window";
    EXPECT_EQ(game_lines(game.errors()).size(), a.says_so ? 1u : 0u) << game.errors();
    // Alt+Enter from a window started so goes to full screen.
    game.hold_keys({"alt", "Return"}, 0.4);
    EXPECT_TRUE(wait_window(game, 0, 0, false, 20)) << "full screen";
    EXPECT_GT(watch_for(
                  game,
                  [&](const Shot& s) {
                      const Shot d = as_designed(s, a.desk.full);
                      return d.w > 0 && (shows_caption(d) || shows_title(d)) &&
                             fit_of(s, a.desk.full, true).broken_blocks == 0;
                  },
                  30)
                  .w,
              0);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, WindowAsked,
    testing::Values(Asked{"wide", WIDE, {"--window"}, 8, false},
                    Asked{"wide_scale_3", WIDE, {"--window", "--scale", "3"}, 3, false},
                    Asked{"wide_scale_9", WIDE, {"--scale", "9", "--window"}, 9, false},
                    Asked{"wide_scale_12", WIDE, {"--window", "--scale", "12"}, 9, true},
                    Asked{"designed", DESIGNED, {"--window"}, 5, false},
                    Asked{"designed_scale_6", DESIGNED, {"--window", "--scale", "6"}, 5, true}),
    [](const testing::TestParamInfo<Asked>& info) { return std::string(info.param.name); });

// --scale alone changes nothing until the player asks for a window.
TEST(Desktop, ScaleAloneStartsFullScreenAndSetsTheWindowsFactor) {
    GameSession game(CHARLES_DATA_DIR, "desktop-scale-alone", WIDE.screen);
    game.args = {"--scale", "4"};
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(to_title(game, WIDE.full).w, 0);
    game.hold_keys({"alt", "Return"}, 0.4);
    EXPECT_TRUE(wait_window(game, 640, 480, true, 20)) << game.on_display("xwininfo -name Charles");
    EXPECT_GT(watch_for(
                  game,
                  [&](const Shot& s) {
                      return title_at(s, {4, 0, 0}, 0, false);
                  },
                  20)
                  .w,
              0);
}

struct Gone {
    const char* name;
    Desk desk;
    int signal;
    bool in_window;
};

class DisplayGone : public testing::TestWithParam<Gone> {};

TEST_P(DisplayGone, TheGameEndsWithStatusOneAndOneLine) {
    const Gone& g = GetParam();
    GameSession game(CHARLES_DATA_DIR, std::string("desktop-gone-") + g.name, g.desk.screen);
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(to_title(game, g.desk.full).w, 0);
    if (g.in_window) {
        game.hold_keys({"alt", "Return"}, 0.4);
        ASSERT_TRUE(wait_window(game, 160 * g.desk.window, 120 * g.desk.window, true, 20));
    }
    const double killed = wall_clock();
    game.kill_display(g.signal);
    EXPECT_EQ(game.wait_exit(10), 1);
    EXPECT_LT(wall_clock() - killed, 2.0) << "the game ends within two seconds";
    const std::vector<std::string> lines = game_lines(game.errors());
    ASSERT_EQ(lines.size(), 1u) << game.errors();
    EXPECT_NE(lines[0].find("display has gone away"), std::string::npos) << lines[0];
    EXPECT_EQ(game.errors().find("XIO"), std::string::npos)
        << "Xlib's own lines: " << game.errors();
}

INSTANTIATE_TEST_SUITE_P(Desktop, DisplayGone,
                         testing::Values(Gone{"crash_1920x1080", WIDE, SIGKILL, false},
                                         Gone{"logout_1920x1080", WIDE, SIGTERM, false},
                                         Gone{"crash_800x600", DESIGNED, SIGKILL, false},
                                         Gone{"logout_in_a_window", WIDE, SIGTERM, true}),
                         [](const testing::TestParamInfo<Gone>& info) {
                             return std::string(info.param.name);
                         });

// ---- Under a window manager ------------------------------------------------------

// The window manager shows the game's window full screen on `m` (x, y, w, h).
bool full_screen_on(GameSession& game, int x, int y, int w, int h) {
    const WindowInfo wi = charles_window(game);
    const std::string state = game.on_display("xprop -name Charles _NET_WM_STATE 2>/dev/null");
    return wi.viewable && wi.x == x && wi.y == y && wi.w == w && wi.h == h &&
           state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
}

bool wait_full_screen_on(GameSession& game, int x, int y, int w, int h, double timeout) {
    for (const double until = wall_clock() + timeout; wall_clock() < until; sleep_for(0.1))
        if (full_screen_on(game, x, y, w, h))
            return true;
    return false;
}

// Another program takes the keyboard (and the pointer), as a screen locker or
// the desktop's own switcher would: true when it could.
bool another_client_can_grab(GameSession& game) {
    return game.on_display("timeout 3 " CHARLES_GRABBER " 2>&1").find("grabbed") == 0;
}

// Two 1280x720 monitors side by side; the pointer on the right one.
TEST(UnderAWindowManager,
     FullScreenTakesTheMonitorOfThePointerHoldsNoGrabAndAltEnterStillSwitches) {
    GameSession game(CHARLES_DATA_DIR, "wm-two-monitors", Desktop{{"1280x720", "1280x720"}});
    game.pointer_x = 1920;
    game.pointer_y = 360;
    ASSERT_TRUE(game.launch()) << game.errors();
    // 1280x720 holds the picture six times (960x720), centred on the right
    // monitor; nothing on the left one.
    const Place right = {6, 1280 + 160, 0};
    ASSERT_TRUE(wait_full_screen_on(game, 1280, 0, 1280, 720, 20))
        << game.on_display("xwininfo -name Charles; xprop -name Charles _NET_WM_STATE");
    ASSERT_GT(watch_for(
                  game, [&](const Shot& s) { return title_at(s, right, 0, true); }, 30)
                  .w,
              0)
        << "the title at x6 on the right monitor, black elsewhere";
    for (int other : {5, 7}) {
        const Shot s = game.shot("other-factor");
        EXPECT_FALSE(title_at(s, {other, 1280 + (1280 - 160 * other) / 2, 0}, 0, true))
            << "x" << other;
    }

    EXPECT_TRUE(another_client_can_grab(game)) << "the game holds no grab in full screen";
    // The game still hears its keys once the other program has let go.
    ASSERT_GT(press_until(
                  game, "Down", [&](const Shot& s) { return title_at(s, right, 1, true); }, 20)
                  .w,
              0)
        << "Exit highlighted";

    // Alt+Enter: a window on the same monitor, the title just as it was.
    game.hold_keys({"alt", "Return"}, 0.4);
    ASSERT_TRUE(wait_window(game, 800, 600, true, 20)) << game.on_display("xwininfo -name Charles");
    WindowInfo wi;
    for (const double until = wall_clock() + 10; wall_clock() < until; sleep_for(0.1)) {
        wi = charles_window(game);
        if (wi.x >= 1280)
            break;
    }
    EXPECT_GE(wi.x, 1280) << "on the right monitor";
    EXPECT_LE(wi.x + wi.w, 2560);
    EXPECT_EQ(game.on_display("xprop -name Charles _NET_WM_STATE").find("FULLSCREEN"),
              std::string::npos);
    ASSERT_GT(watch_for(
                  game,
                  [&](const Shot& s) {
                      return title_at(s, {5, wi.x, wi.y}, 1, false);
                  },
                  20)
                  .w,
              0)
        << "the title in the window at " << wi.x << "," << wi.y;
    EXPECT_TRUE(another_client_can_grab(game));

    // And back: full screen on the monitor that holds the window.
    game.hold_keys({"alt", "Return"}, 0.4);
    ASSERT_TRUE(wait_full_screen_on(game, 1280, 0, 1280, 720, 20))
        << game.on_display("xwininfo -name Charles");
    ASSERT_GT(watch_for(
                  game, [&](const Shot& s) { return title_at(s, right, 1, true); }, 20)
                  .w,
              0);
    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(10), 0);
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

// The numbers of a 32-bit property of the game's window, as xprop reads them.
std::vector<unsigned long> window_property(GameSession& game, const std::string& name) {
    const std::string out = game.on_display("xprop -name Charles -notype -f " + name +
                                            " 32c ' $0+' " + name + " 2>/dev/null");
    std::vector<unsigned long> v;
    const char* p = out.c_str() + std::min(out.size(), out.find(' ') + 1);
    char* end = nullptr;
    for (unsigned long n = strtoul(p, &end, 10); end != p; n = strtoul(p, &end, 10)) {
        v.push_back(n);
        p = end;
        while (*p == ',' || *p == ' ')
            ++p;
    }
    return v;
}

// An installed icon's pixels as 0xAARRGGBB, read by ImageMagick.
std::vector<unsigned long> installed_icon(int size) {
    const std::string png = std::string(CHARLES_DATA_DIR) + "/../packaging/icons/charles-" +
                            std::to_string(size) + ".png";
    std::vector<unsigned long> px;
    if (FILE* p = popen(("/usr/bin/convert '" + png + "' -depth 8 rgba:-").c_str(), "r")) {
        unsigned char c[4];
        while (fread(c, 1, 4, p) == 4)
            px.push_back(static_cast<unsigned long>(c[3]) << 24 | c[0] << 16 | c[1] << 8 | c[2]);
        pclose(p);
    }
    return px;
}

// One 800x600 screen: the designed picture, full screen by the window manager;
// the window says Charles.
TEST(UnderAWindowManager, OnADesignedScreenThePictureIsTheDesignedOneAndTheWindowSaysCharles) {
    GameSession game(CHARLES_DATA_DIR, "wm-designed", Desktop{{"800x600"}});
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_TRUE(wait_full_screen_on(game, 0, 0, 800, 600, 20))
        << game.on_display("xwininfo -name Charles; xprop -name Charles _NET_WM_STATE");
    ASSERT_GT(watch_for(
                  game, [&](const Shot& s) { return title_at(s, DESIGNED.full, 0, true); }, 30)
                  .w,
              0);
    EXPECT_TRUE(another_client_can_grab(game));

    EXPECT_NE(game.on_display("xprop -name Charles WM_CLASS")
                  .find("WM_CLASS(STRING) = \"charles\", \"Charles\""),
              std::string::npos)
        << game.on_display("xprop -name Charles WM_CLASS");
    // The icon: each size as the installed icon of that size draws it.
    const std::vector<unsigned long> icon = window_property(game, "_NET_WM_ICON");
    std::vector<int> sizes;
    for (size_t at = 0; at + 2 <= icon.size();) {
        const unsigned long w = icon[at], h = icon[at + 1];
        ASSERT_TRUE(w > 0 && w == h && at + 2 + w * h <= icon.size()) << "icon at " << at;
        const std::vector<unsigned long> drawn(icon.begin() + static_cast<long>(at + 2),
                                               icon.begin() + static_cast<long>(at + 2 + w * h));
        EXPECT_EQ(drawn, installed_icon(static_cast<int>(w))) << w << "x" << h;
        sizes.push_back(static_cast<int>(w));
        at += 2 + w * h;
    }
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 64, 128}));

    leave_with_escape(game);
    EXPECT_EQ(game.wait_exit(10), 0);
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

// SIGTERM, SIGINT, SIGHUP and Ctrl+Alt+End (which sends SIGTERM) end the game
// between ticks; it then ends by the signal, without a crash or the library's
// own lines.
struct Ending {
    const char* name;
    int signal; // sent to the game; 0: Ctrl+Alt+End pressed instead
    int status; // as a shell would show it
};

class EndedBy : public testing::TestWithParam<Ending> {};

TEST_P(EndedBy, TheGameEndsByTheSignalAndSaysNothing) {
    const Ending& e = GetParam();
    GameSession game(CHARLES_DATA_DIR, std::string("desktop-signal-") + e.name, DESIGNED.screen);
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_GT(to_title(game, DESIGNED.full).w, 0);
    if (e.signal)
        kill(game.pid(), e.signal);
    else
        game.hold_keys({"ctrl", "alt", "End"}, 0.4);
    EXPECT_EQ(game.wait_exit(10), e.status);
    EXPECT_EQ(game.errors().find("Shutting down"), std::string::npos) << game.errors();
    EXPECT_TRUE(game_lines(game.errors()).empty()) << game.errors();
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, EndedBy,
    testing::Values(Ending{"sigterm", SIGTERM, 143}, Ending{"sigint", SIGINT, 130},
                    Ending{"sighup", SIGHUP, 129}, Ending{"ctrl_alt_end", 0, 143}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// In a window the game leaves the desktop's pointer where the player put it:
// the caption's end, which places the pointer in full screen, does not move it
// out of a small window.
TEST(Desktop, InAWindowThePointerStaysWhereThePlayerLeftIt) {
    GameSession game(CHARLES_DATA_DIR, "desktop-pointer-in-a-window", WIDE.screen);
    game.args = {"--window", "--scale", "2"};
    game.pointer_x = 100;
    game.pointer_y = 60;
    ASSERT_TRUE(game.launch()) << game.errors();
    ASSERT_TRUE(wait_window(game, 320, 240, true, 20));
    // The caption ends by itself; the title follows, and takes keys.
    ASSERT_GT(watch_for(
                  game,
                  [&](const Shot& s) {
                      return title_at(s, {2, 0, 0}, 0, false);
                  },
                  30)
                  .w,
              0);
    ASSERT_GT(press_until(
                  game, "Down",
                  [&](const Shot& s) {
                      return title_at(s, {2, 0, 0}, 1, false);
                  },
                  20)
                  .w,
              0);
    EXPECT_EQ(game.on_display("xdotool getmouselocation --shell | head -2"), "X=100\nY=60\n");
}

} // namespace
