// A gamepad plays as the keyboard does: which pad input stands for which key,
// the scenes played with the pad, Alt+Enter that is no confirm press, and no
// pad at all.
#include "day_script.h"
#include "frame/sequence.h"
#include "headless.h"
#include "screens/day_scene.h"
#include "screens/screens.h"
#include "stand_in_pad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Gamepad : public ::testing::Test {
protected:
    void SetUp() override {
        headless_sound();
        headless_allegro();
    }
    // The scenes played here leave what they set: a pending tick, the
    // title's choice and the scene-sequence flags.
    void TearDown() override {
        unplug_pad();
        release_all_keys();
        speed_count = 0;
        quit = finishedtitle = TitleLoop::begin = false;
    }
};

const int KEYS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_SPACE, KEY_ESC};
const char* const KEY_NAMES[] = {"Left", "Right", "Up", "Down", "Space", "Escape"};

// The keys the game takes as held, by name: "Left Space".
std::string keys_held() {
    std::string s;
    for (int i = 0; i < 6; ++i)
        if (held(KEYS[i]))
            s += std::string(s.empty() ? "" : " ") + KEY_NAMES[i];
    return s;
}

PadState pad(int sticks, int buttons) {
    PadState p;
    p.num_sticks = sticks;
    p.num_buttons = buttons;
    return p;
}
PadState pushed(PadState p, int stick, int axis, int way) {
    p.push[stick][axis] = way;
    return p;
}
PadState pressing(PadState p, int b) {
    p.button[b] = true;
    return p;
}

TEST_F(Gamepad, EachPadInputStandsForItsKey) {
    struct Case {
        const char* name;
        PadState plugged; // what the pad showed when the game found it
        PadState now;
        const char* keys;
    };
    const PadState two_axes = pad(1, 10), xbox = pad(4, 11), playstation = pad(4, 13);
    // Xbox-like axes: left stick, (left trigger, right x), (right y, right
    // trigger), d-pad; the triggers rest at their low end.
    PadState triggers_resting = pushed(pushed(xbox, 1, 0, -1), 2, 1, -1);
    const std::vector<Case> cases = {
        {"nothing touched", two_axes, two_axes, ""},
        {"stick left", two_axes, pushed(two_axes, 0, 0, -1), "Left"},
        {"stick right", two_axes, pushed(two_axes, 0, 0, 1), "Right"},
        {"stick up", two_axes, pushed(two_axes, 0, 1, -1), "Up"},
        {"stick down", two_axes, pushed(two_axes, 0, 1, 1), "Down"},
        {"stick to a corner", two_axes, pushed(pushed(two_axes, 0, 0, 1), 0, 1, -1), "Right Up"},
        {"first button", two_axes, pressing(two_axes, 0), "Space"},
        {"second button", two_axes, pressing(two_axes, 1), "Escape"},
        {"third button", two_axes, pressing(two_axes, 2), ""},
        {"Start of a ten-button pad (it pauses)", two_axes, pressing(two_axes, 9), ""},
        {"Start of an Xbox-like pad", xbox, pressing(xbox, 7), ""},
        {"Start of a PlayStation-like pad", playstation, pressing(playstation, 9), ""},
        {"a PlayStation-like pad's right trigger", playstation, pressing(playstation, 7), ""},
        {"an Xbox-like pad's stick press", xbox, pressing(xbox, 9), ""},
        {"an eight-button pad's eighth button", pad(1, 8), pressing(pad(1, 8), 7), ""},
        {"d-pad left", triggers_resting, pushed(triggers_resting, 3, 0, -1), "Left"},
        {"d-pad down", triggers_resting, pushed(triggers_resting, 3, 1, 1), "Down"},
        {"triggers at rest", triggers_resting, triggers_resting, ""},
        {"triggers pulled", triggers_resting, pushed(pushed(xbox, 1, 0, 1), 2, 1, 1), ""},
        {"the right stick of a pad without triggers", pad(2, 12), pushed(pad(2, 12), 1, 0, 1),
         "Right"},
    };
    for (const Case& c : cases) {
        plug_in_pad(c.plugged);
        ASSERT_TRUE(gamepad_installed) << c.name;
        stand_in_pad = c.now;
        poll_gamepad();
        EXPECT_EQ(keys_held(), c.keys) << c.name;
    }
}

TEST_F(Gamepad, WithoutAPadOnlyTheKeyboardCounts) {
    unplug_pad();
    EXPECT_FALSE(gamepad_installed);
    poll_gamepad();
    // Whatever joy[] may hold, nothing found no pad.
    num_joysticks = 1;
    joy[0].num_buttons = 2;
    joy[0].button[0].b = joy[0].button[1].b = 1;
    joy[0].num_sticks = 1;
    joy[0].stick[0].num_axis = 2;
    joy[0].stick[0].axis[0].d1 = 1;
    EXPECT_EQ(keys_held(), "");
    EXPECT_FALSE(any_key());
    num_joysticks = 0;
    for (int i = 0; i < 6; ++i) {
        key[KEYS[i]] = 1;
        EXPECT_EQ(keys_held(), KEY_NAMES[i]);
        key[KEYS[i]] = 0;
    }
}

// The loop reads the pads at every pass, between ticks too: a button that
// goes down and up again between two ticks counts at the next tick, once.
TEST_F(Gamepad, APressBetweenTwoTicksCountsAtTheNextTick) {
    plug_in_pad(pad(1, 10));
    const long first = frames_presented;
    {
        ScriptedIdle idle([](int pass) {
            stand_in_pad.button[4] = pass == 3; // any button ends the caption
            if (pass > 100)
                quit = true;
            if (pass % 4 == 0) // a tick every fourth pass: the button falls between two
                speed_count.fetch_add(1);
        });
        loop<IntroLoop>();
    }
    EXPECT_TRUE(finishedtitle);
    EXPECT_FALSE(quit);
    EXPECT_EQ(frames_presented - first, 2) << "the button is seen on the tick after it went down";
    finishedtitle = false;

    // In the day: one tap of the first button between ticks is one line on.
    DayDriver day(LevelLoop::day, false);
    day.idle(4);
    day.step();
    ASSERT_EQ(LevelLoop::day.gamestate, GameState::talking);
    stand_in_pad = pressing(pad(1, 10), 0);
    poll_gamepad();
    stand_in_pad = pad(1, 10);
    poll_gamepad();
    for (int t = 0; t < 3; ++t) {
        read_tick_input();
        LevelLoop::logic();
    }
    EXPECT_EQ(LevelLoop::day.talk.curConversationLine, 1);
    stopmusic();
}

// One tick of scene T as the loop runs it: the pad read, then the logic.
template <class T>
void tick() {
    poll_gamepad();
    T::logic();
}

TEST_F(Gamepad, TheTitleIsPlayedWithThePad) {
    plug_in_pad(pad(1, 11));
    TitleLoop::initialize();
    const int blips = blips_played;
    tick<TitleLoop>();                          // nothing held: the flags set on entry clear
    stand_in_pad = pushed(pad(1, 11), 0, 1, 1); // down
    tick<TitleLoop>();
    tick<TitleLoop>(); // still held: one move only
    EXPECT_EQ(TitleLoop::selected, 1);
    EXPECT_EQ(blips_played - blips, 1);
    stand_in_pad = pad(1, 11);
    tick<TitleLoop>();
    stand_in_pad = pushed(pad(1, 11), 0, 1, -1); // up
    tick<TitleLoop>();
    EXPECT_EQ(TitleLoop::selected, 0);
    stand_in_pad = pressing(pad(1, 11), 0);
    tick<TitleLoop>();
    EXPECT_TRUE(TitleLoop::begin);
    EXPECT_EQ(endmenutimer, 10);

    // The second button leaves at once, as Escape does, but only once
    // released since the scene began; Start (which pauses) does not.
    TitleLoop::initialize();
    stand_in_pad = pressing(pad(1, 11), 1);
    tick<TitleLoop>();
    EXPECT_FALSE(quit) << "held from the scene before";
    stand_in_pad = pad(1, 11);
    tick<TitleLoop>();
    stand_in_pad = pressing(pad(1, 11), 7);
    tick<TitleLoop>();
    EXPECT_FALSE(quit) << "Start";
    stand_in_pad = pressing(pad(1, 11), 1);
    tick<TitleLoop>();
    EXPECT_TRUE(quit);
    take_pause_presses();
    EXPECT_EQ(endmenutimer, 0);
    stopmusic();
}

TEST_F(Gamepad, TheDayIsPlayedWithThePad) {
    plug_in_pad(pad(1, 10));
    DayDriver day(LevelLoop::day, false);
    day.idle(4);
    day.step();
    ASSERT_EQ(LevelLoop::day.gamestate, GameState::talking);
    ASSERT_EQ(LevelLoop::day.talk.curConversationLine, 0);
    stand_in_pad = pressing(pad(1, 10), 0);
    tick<LevelLoop>();
    tick<LevelLoop>(); // held: one line only
    EXPECT_EQ(LevelLoop::day.talk.curConversationLine, 1);
    stand_in_pad = pad(1, 10);
    tick<LevelLoop>();
    ASSERT_TRUE(day.talk_through());
    ASSERT_EQ(LevelLoop::day.gamestate, GameState::roaming);
    day.idle(4);
    const int from = LevelLoop::day.px;
    stand_in_pad = pushed(pad(1, 10), 0, 0, 1);
    for (int i = 0; i < 3; ++i)
        tick<LevelLoop>();
    EXPECT_EQ(LevelLoop::day.px, from + 3);
    EXPECT_TRUE(LevelLoop::day.pdir);
    stand_in_pad = pressing(pad(1, 10), 1);
    tick<LevelLoop>();
    EXPECT_TRUE(quit);
    stopmusic();
    quit = false;
}

TEST_F(Gamepad, EnterWithAltHeldIsNoConfirmPress) {
    DayDriver day(LevelLoop::day, false);
    day.idle(4);
    day.step();
    ASSERT_EQ(LevelLoop::day.gamestate, GameState::talking);
    struct Case {
        const char* name;
        int with;          // held together with Enter on the first tick
        bool let_go_first; // then released while Enter stays down a tick more
        int advances;
    } cases[] = {{"Alt+Enter", KEY_ALT, false, 0},
                 {"AltGr+Enter", KEY_ALTGR, false, 0},
                 {"Alt+Enter, Alt let go first", KEY_ALT, true, 0},
                 {"Enter", 0, false, 1},
                 {"Enter, then Alt", 0, true, 1}};
    for (const Case& c : cases) {
        const int line = LevelLoop::day.talk.curConversationLine;
        release_all_keys();
        LevelLoop::logic();
        if (c.with)
            key[c.with] = 1;
        key[KEY_ENTER] = 1;
        LevelLoop::logic();
        if (c.let_go_first) {
            key[KEY_ALT] = key[KEY_ALTGR] = 0;
            if (!c.with)
                key[KEY_ALT] = 1; // Alt comes after Enter: Enter already counted
            LevelLoop::logic();
        }
        EXPECT_EQ(LevelLoop::day.talk.curConversationLine - line, c.advances) << c.name;
    }
    stopmusic();
}

} // namespace
