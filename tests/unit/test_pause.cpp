// The pause: P, Pause or a pad's Start, and a lost focus. No tick runs, the
// music holds, the picture says so; the game goes on where it stopped and the
// paused time is not made up.
#include "frame/sequence.h"
#include "headless.h"
#include "stand_in_pad.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

int music_held = 0, music_resumed = 0;
// A music player the library never sees: the calls below take it.
AL_DUH_PLAYER* const stand_in_player = reinterpret_cast<AL_DUH_PLAYER*>(&music_held);

// A scene that counts its ticks and paints the buffer amber.
struct Counted {
    static int runs;
    static void initialize() { runs = 0; }
    static void logic() { ++runs; }
    static void draw() { clear_to_color(buffer, amber); }
    static bool quitcondition() { return quit; }
};
int Counted::runs = 0;

void tap(int k) {
    key[k] = -1;
    note_key(k);
    key[k] = 0;
    note_key(k | 0x80);
}

bool focus_now = true, focus_given = false;
FocusLook fake_focus_look() {
    FocusLook look;
    look.has = focus_now;
    look.given = focus_now && focus_given;
    return look;
}

class Pause : public ::testing::Test {
protected:
    void SetUp() override {
        headless_sound();
        headless_allegro();
        saved_focus_look = focus_look;
        focus_look = fake_focus_look;
        focus_now = true;
        focus_given = false;
        speed_count = 0;
        quit = false;
    }
    void TearDown() override {
        // Whatever a test left, the game goes on.
        pause_state.by_key = pause_state.by_focus = pause_state.had_focus = false;
        hold_while_paused();
        pause_state = PauseState();
        take_pause_presses();
        stopmusic();
        quit = false;
        release_all_keys();
        focus_look = saved_focus_look;
    }
    FocusLook (*saved_focus_look)() = nullptr;
};

const Rgb AMBER{213, 140, 37};
const Rgb DIM_AMBER{106, 70, 18};

TEST_F(Pause, PStopsTheTicksAndTheMusicAndTheSameKeyGoesOn) {
    dplay = stand_in_player; // the null sound driver plays no stream
    music_held = music_resumed = 0;
    Rgb while_paused{}, box{}, after{};
    {
        ScriptedIdle idle([&](int pass) {
            speed_count.fetch_add(1); // a tick every pass, paused or not
            if (pass == 2)
                tap(KEY_P);
            if (pass == 6) {
                while_paused = pixel_rgb(screen, 100, 100);
                box = pixel_rgb(screen, 250, 275); // the box's border
            }
            if (pass == 10)
                tap(KEY_P);
            if (pass == 12)
                after = pixel_rgb(screen, 100, 100);
            if (pass == 15)
                quit = true;
        });
        loop<Counted>();
    }
    // Ticks of passes 0 and 1 run; from pass 2 to 10 the game is paused and
    // those ticks are dropped, as is the one of the pass that goes on; the
    // ticks of passes 11 to 14 run.
    EXPECT_EQ(Counted::runs, 2 + 4);
    EXPECT_EQ(while_paused, DIM_AMBER) << "the picture dimmed";
    EXPECT_EQ(box, AMBER) << "the box around \"paused\"";
    EXPECT_EQ(after, AMBER);
    EXPECT_EQ(music_held, 1);
    EXPECT_EQ(music_resumed, 1);
    dplay = nullptr;
}

TEST_F(Pause, ThePausedPictureSaysPausedInTheMiddle) {
    clear_to_color(buffer, amber);
    BITMAP* picture = create_bitmap(BUFFER_W, BUFFER_H);
    draw_paused_picture(picture);
    // "paused" in amber inside a black box with an amber border; the rest of
    // the picture dimmed; the buffer itself untouched.
    int text = 0, box_black = 0;
    for (int y = 56; y <= 69; ++y)
        for (int x = 51; x <= 108; ++x) {
            const Rgb c = pixel_rgb(picture, x, y);
            text += c == AMBER;
            box_black += c == (Rgb{0, 0, 0});
        }
    EXPECT_GT(text, 60);
    EXPECT_EQ(text + box_black, 58 * 14);
    for (int x = 50; x <= 109; ++x)
        EXPECT_EQ(pixel_rgb(picture, x, 55), AMBER);
    EXPECT_EQ(pixel_rgb(picture, 10, 10), DIM_AMBER);
    EXPECT_EQ(pixel_rgb(picture, 80, 54), DIM_AMBER);
    EXPECT_EQ(pixel_rgb(buffer, 80, 60), AMBER);
    // The same letters as the font draws them.
    BITMAP* word = create_bitmap(48, 8);
    clear_to_color(word, 0);
    textout_ex(word, font, "paused", 0, 0, amber, -1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(pixel_rgb(word, x, y) == AMBER, pixel_rgb(picture, 56 + x, 59 + y) == AMBER)
                << x << "," << y;
    destroy_bitmap(word);
    destroy_bitmap(picture);
}

TEST_F(Pause, ThePadsStartPausesAndGoesOn) {
    PadState idle_pad;
    idle_pad.num_buttons = 11;
    plug_in_pad(idle_pad);
    PadState start = idle_pad;
    start.button[7] = true;
    stand_in_pad = start;
    poll_gamepad();
    EXPECT_TRUE(hold_while_paused());
    poll_gamepad(); // still held: no new press
    EXPECT_TRUE(hold_while_paused());
    stand_in_pad = idle_pad;
    poll_gamepad();
    stand_in_pad = start;
    poll_gamepad();
    EXPECT_FALSE(hold_while_paused());
    unplug_pad();
}

TEST_F(Pause, ALostFocusPausesOnlyIfTheGameHadIt) {
    struct Case {
        const char* name;
        std::vector<bool> events; // focus news in order: true in, false out
        bool has_now;             // the focus as the game looks at it afterwards
        bool paused;
    } cases[] = {
        {"never had it", {false}, false, false},
        {"had it, lost it", {true, false}, false, true},
        {"had it, lost it, got it back", {true, false, true}, true, false},
        {"had it, and an out that changed nothing", {true, false}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pause_state = PauseState();
        hold_while_paused();
        for (bool in : c.events)
            note_focus(in);
        focus_now = c.has_now;
        EXPECT_EQ(hold_while_paused(), c.paused);
        EXPECT_EQ(hold_while_paused(), c.paused) << "and stays so";
        focus_now = true;
        note_focus(true);
        EXPECT_FALSE(hold_while_paused()) << "goes on when the focus comes back";
    }
}

// The window manager can give the window the focus before the game listens:
// a look that finds it given counts as having had it.
TEST_F(Pause, AFocusFoundGivenCountsAsHad) {
    hold_while_paused();
    focus_given = true;
    watch_focus(); // headless: no callbacks, but the first look is asked for
    EXPECT_FALSE(hold_while_paused());
    focus_now = false;
    note_focus(false);
    EXPECT_TRUE(hold_while_paused());
}

TEST_F(Pause, NoTimeIsMadeUpAndAKeyPausesOverALostFocus) {
    hold_while_paused();
    note_focus(true);
    note_focus(false);
    focus_now = false;
    EXPECT_TRUE(hold_while_paused());
    speed_count = 40; // the timer goes on while paused
    tap(KEY_P);       // a pad's Start or the Pause key can come without the focus
    EXPECT_TRUE(hold_while_paused());
    EXPECT_EQ(speed_count, 0);
    focus_now = true;
    note_focus(true);
    speed_count = 3;
    EXPECT_TRUE(hold_while_paused()) << "still paused by the key";
    tap(KEY_SPACE); // a press while paused is not carried over
    tap(KEY_P);
    EXPECT_FALSE(hold_while_paused());
    EXPECT_EQ(speed_count, 0) << "the time paused is dropped";
    read_tick_input();
    EXPECT_FALSE(held(KEY_SPACE));
}

TEST_F(Pause, SwitchingTheDisplayStartsTheFocusAfresh) {
    hold_while_paused();
    note_focus(true);
    EXPECT_FALSE(hold_while_paused());
    // Alt+Enter: the old window goes, its focus with it.
    windowed = !windowed;
    note_focus(false);
    focus_now = false;
    EXPECT_FALSE(hold_while_paused()) << "a focus the new window never had";
    windowed = !windowed;
    hold_while_paused();
}

} // namespace

// The music player is held and let go through these; the test binary sees
// each call and hands it on to the library.
extern "C" void al_pause_duh(AL_DUH_PLAYER* dp) {
    ++music_held;
    using Real = void (*)(AL_DUH_PLAYER*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "al_pause_duh"));
    if (dp != stand_in_player)
        real(dp);
}
extern "C" void al_resume_duh(AL_DUH_PLAYER* dp) {
    ++music_resumed;
    using Real = void (*)(AL_DUH_PLAYER*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "al_resume_duh"));
    if (dp != stand_in_player)
        real(dp);
}
extern "C" int al_poll_duh(AL_DUH_PLAYER* dp) {
    using Real = int (*)(AL_DUH_PLAYER*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "al_poll_duh"));
    return dp == stand_in_player ? 0 : real(dp);
}
