// Every press counts: what the keyboard's thread hears between two ticks, and
// how the next tick reads it.
#include "headless.h"
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Presses : public ::testing::Test {
protected:
    void SetUp() override { headless_allegro(); }
    void TearDown() override { release_all_keys(); }
};

// The keyboard's thread, as Allegro's X driver runs it: key[] first, then the
// low-level callback.
void down(int k) {
    key[k] = -1;
    note_key(k);
}
void up(int k) {
    key[k] = 0;
    note_key(k | 0x80);
}

// How ticks read key k, one entry a tick, given what happens before each.
struct Event {
    int before_tick; // happens between this tick and the one before
    bool down;
};

std::vector<bool> readings(int k, const std::vector<Event>& events, int ticks) {
    std::vector<bool> read;
    for (int t = 0; t < ticks; ++t) {
        for (const Event& e : events)
            if (e.before_tick == t)
                e.down ? down(k) : up(k);
        read_tick_input();
        read.push_back(held(k));
    }
    return read;
}

TEST_F(Presses, ATickReadsEveryPressOnceAndAHeldKeyAsItIs) {
    struct Case {
        const char* name;
        std::vector<Event> events;
        std::vector<bool> read;
    } cases[] = {
        {"nothing", {}, {false, false, false}},
        {"down and up between two ticks", {{1, true}, {1, false}}, {false, true, false}},
        {"two taps between two ticks count as one",
         {{1, true}, {1, false}, {1, true}, {1, false}},
         {false, true, false}},
        {"held over two ticks", {{1, true}, {3, false}}, {false, true, true, false}},
        {"held, let go and pressed again between two ticks: an up, then the press",
         {{0, true}, {1, false}, {1, true}, {3, false}},
         {true, false, true, false}},
        {"tapped, then pressed again before the next tick and still down at it",
         {{1, true}, {1, false}, {2, true}, {4, false}},
         {false, true, false, true, false}},
        {"held, let go, tapped and pressed again between two ticks",
         {{0, true}, {1, false}, {1, true}, {1, false}, {1, true}, {3, false}},
         {true, false, true, false}},
        {"let go between two ticks", {{0, true}, {1, false}}, {true, false, false}},
        {"taps before two ticks in a row: an up between them",
         {{1, true}, {1, false}, {2, true}, {2, false}},
         {false, true, false, true, false}},
        {"held, then let go and tapped between two ticks",
         {{0, true}, {1, false}, {1, true}, {1, false}},
         {true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        release_all_keys();
        EXPECT_EQ(readings(KEY_SPACE, c.events, static_cast<int>(c.read.size())), c.read);
    }
}

TEST_F(Presses, AutoRepeatOfAHeldKeyIsNoNewPress) {
    down(KEY_LEFT);
    read_tick_input();
    EXPECT_TRUE(held(KEY_LEFT));
    // Held: the keyboard repeats it many times, then it is let go before the
    // next tick, which reads it up as it always has.
    for (int i = 0; i < 5; ++i)
        down(KEY_LEFT);
    up(KEY_LEFT);
    read_tick_input();
    EXPECT_FALSE(held(KEY_LEFT));
}

TEST_F(Presses, ATapOfEnterWithAltHeldIsNoConfirmPress) {
    down(KEY_ALT);
    down(KEY_ENTER);
    up(KEY_ENTER);
    up(KEY_ALT);
    read_tick_input();
    EXPECT_FALSE(held(KEY_ENTER)) << "Alt+Enter switches the display";
    down(KEY_ENTER);
    up(KEY_ENTER);
    read_tick_input();
    EXPECT_TRUE(held(KEY_ENTER));
}

// The scenes count quick taps through their own key edges: the title's
// highlight moves once per tap, however short, with a tap before every other
// tick. (With one before every tick, each tap after the first waits a tick
// for the up between them, and one that meets a waiting tap joins it.)
TEST_F(Presses, QuickTapsMoveTheTitleHighlightOncePerTap) {
    headless_sound();
    TitleLoop::initialize();
    read_tick_input();
    TitleLoop::logic(); // the flags set on entry clear
    const int blips = blips_played;
    for (int tap = 1; tap <= 6; ++tap) {
        down(KEY_DOWN);
        up(KEY_DOWN);
        read_tick_input();
        TitleLoop::logic();
        read_tick_input();
        TitleLoop::logic();
    }
    for (int tick = 0; tick < 2; ++tick) {
        read_tick_input();
        TitleLoop::logic();
    }
    EXPECT_EQ(blips_played - blips, 6);
    EXPECT_EQ(TitleLoop::selected, 0);
    stopmusic();
}

// A key pressed again between two ticks waits a tick for the up between its
// presses; a key pressed after it waits with it, so the title moves before it
// chooses, and a key pressed before it does not wait.
TEST_F(Presses, PressesKeepTheirOrderWhenOneWaitsForItsUp) {
    headless_sound();
    struct Case {
        const char* name;
        bool space_first;
        bool begins;
    } cases[] = {
        {"Down pressed again, then Space: back on Start, and Start chosen", false, true},
        {"Space, then Down pressed again: Exit chosen", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        release_all_keys();
        TitleLoop::initialize();
        read_tick_input();
        TitleLoop::logic(); // the flags set on entry clear
        down(KEY_DOWN);
        read_tick_input();
        TitleLoop::logic();
        ASSERT_EQ(TitleLoop::selected, 1) << "Exit highlighted";
        if (c.space_first)
            down(KEY_SPACE);
        up(KEY_DOWN);
        down(KEY_DOWN);
        if (!c.space_first)
            down(KEY_SPACE);
        for (int tick = 0; tick < 3; ++tick) {
            read_tick_input();
            TitleLoop::logic();
        }
        EXPECT_EQ(TitleLoop::begin, c.begins);
        EXPECT_EQ(TitleLoop::selected, c.begins ? 0 : 1) << "the item chosen";
    }
    stopmusic();
}

TEST_F(Presses, PauseKeysAreCountedAndNeverReachTheKeyboardBuffer) {
    down(KEY_P);
    for (int i = 0; i < 3; ++i)
        down(KEY_P); // auto-repeat
    up(KEY_P);
    down(KEY_PAUSE);
    up(KEY_PAUSE);
    read_tick_input();
    EXPECT_FALSE(held(KEY_P)) << "no key of the scenes";
    EXPECT_EQ(take_pause_presses(), 2);
    EXPECT_EQ(take_pause_presses(), 0);
    ASSERT_NE(keyboard_callback, nullptr) << "watch_key_presses() not run";
    EXPECT_EQ(keyboard_callback((KEY_P << 8) | 'p'), 0);
    EXPECT_EQ(keyboard_callback((KEY_PAUSE << 8)), 0);
    EXPECT_EQ(keyboard_callback((KEY_SPACE << 8) | ' '), (KEY_SPACE << 8) | ' ');
}

} // namespace
