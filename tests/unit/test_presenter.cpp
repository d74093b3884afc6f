// The presenter sends the screen only the rows of the picture that changed
// (and the rows the screen's jitter wrote on), yet the screen shows exactly
// what sending the whole picture every tick shows.
#include "day_keys.h"
#include "fixture_sheets.h"
#include "frame/sequence.h"
#include "headless.h"
#include "screens/day_scene.h"
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

class Presenting : public ::testing::Test {
protected:
    void SetUp() override {
        headless_sound();
        load_fixture_sheets();
        home = screen;
        speed_count = 0;
        quit = finishedtitle = false;
    }
    void TearDown() override {
        presenter.whole_every_tick = false;
        screen = home;
        screen_scale = 5;
        screen_x = screen_y = 0;
        for (BITMAP* b : made)
            destroy_bitmap(b);
        speed_count = 0;
        quit = finishedtitle = false;
        pause_state = PauseState();
        take_pause_presses();
        stopmusic();
        release_all_keys();
    }
    BITMAP* make_screen(int w, int h) {
        made.push_back(create_bitmap(w, h));
        clear_to_color(made.back(), makecol(0, 0, 0));
        return made.back();
    }
    BITMAP* home = nullptr;
    std::vector<BITMAP*> made;
};

// FNV-1a over every pixel of the screen.
uint64_t screen_hash() {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < screen->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(screen->line[y]);
        for (int x = 0; x < screen->w; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// A press of P (or its release), as the keyboard's thread tells of it.
void tap_pause() {
    note_key(KEY_P);
    note_key(KEY_P | 0x80);
}

// Sends the picture to `to`, placed as on a w x h display, as a switch of the
// display does.
void switch_to(BITMAP* to) {
    screen = to;
    const Placement p = place_picture(to->w, to->h);
    screen_scale = p.scale;
    screen_x = p.x;
    screen_y = p.y;
    show_picture();
}

struct Played {
    std::vector<uint64_t> shots; // the screen at every pass of the loop
    long rows_sent = 0;
    long ticks = 0;
};

// The interlude and a day, one tick a pass: Space every other tick (through
// the conversations, into the activities), walking right then left in turn;
// a pause and back; the display switched to a 1920x1080 screen and back; and
// Escape at the end. The screen is looked at once a pass.
Played play_a_day(bool whole_every_tick, BITMAP* wide) {
    constexpr int PASSES = 900;
    presenter.whole_every_tick = whole_every_tick;
    BITMAP* const home = screen;
    clear_to_color(home, makecol(0, 0, 0));
    clear_to_color(wide, makecol(0, 0, 0));
    send_whole_picture_next();
    speed_count = 0;
    srand(7);
    Played played;
    const long rows_before = presenter.rows_sent, ticks_before = frames_presented;
    {
        ScriptedIdle idle([&](int pass) {
            played.shots.push_back(screen_hash());
            if (pass == 200 || pass == 230)
                tap_pause();
            if (pass == 400)
                switch_to(wide);
            if (pass == 600)
                switch_to(home);
            Keys keys = (pass / 60) % 2 ? HOLD_LEFT : HOLD_RIGHT;
            if (pass % 2)
                keys |= HOLD_SPACE;
            hold_keys(pass < PASSES ? keys : HOLD_ESC);
            speed_count.fetch_add(1);
        });
        loop<BlackLoop<1>>();
        loop<LevelLoop>();
    }
    release_all_keys();
    quit = finishedtitle = false;
    played.rows_sent = presenter.rows_sent - rows_before;
    played.ticks = frames_presented - ticks_before;
    return played;
}

TEST_F(Presenting, OverADayTheScreenShowsWhatTheWholePictureEveryTickShows) {
    BITMAP* wide = make_screen(1920, 1080);
    const Played whole = play_a_day(true, wide);
    const Played changed = play_a_day(false, wide);

    ASSERT_EQ(changed.shots.size(), whole.shots.size());
    ASSERT_EQ(changed.ticks, whole.ticks);
    size_t first_differing = 0;
    while (first_differing < whole.shots.size() &&
           changed.shots[first_differing] == whole.shots[first_differing])
        ++first_differing;
    EXPECT_EQ(first_differing, whole.shots.size())
        << "the screens part at pass " << first_differing << " of " << whole.shots.size();
    // The day was seen at work: walking, talking, the pause, both screens.
    EXPECT_GT(std::set<uint64_t>(whole.shots.begin(), whole.shots.end()).size(), 500u);
    EXPECT_GT(whole.ticks, 850);

    // And few rows were sent: the whole picture every tick is 120 rows a tick.
    printf("rows sent over %ld ticks: %ld of the whole picture every tick, %ld by rows changed\n",
           whole.ticks, whole.rows_sent, changed.rows_sent);
    EXPECT_GE(whole.rows_sent, 120 * whole.ticks);
    EXPECT_LT(changed.rows_sent * 4, whole.rows_sent);
}

// A scene that runs one tick, drawing nothing new.
struct OneTick {
    static int ticks;
    static void initialize() { ticks = 0; }
    static void logic() { ++ticks; }
    static void draw() {}
    static bool quitcondition() { return ticks > 0; }
};
int OneTick::ticks = 0;

// What the screen is sent after each kind of change: the whole picture when
// a scene begins or the display changed, else the rows that changed and the
// row the screen's jitter wrote on at the tick before.
TEST_F(Presenting, TheWholePictureGoesAfterAChangeOfSceneOrDisplayElseTheRowsThatChanged) {
    BITMAP* other = make_screen(800, 600);
    struct Case {
        const char* name;
        void (*then)(BITMAP* other); // a change, and the presentation that follows
        long least, most;            // rows sent
    };
    const std::vector<Case> cases = {
        {"a tick with nothing drawn anew", [](BITMAP*) { present(); }, 0, 1},
        {"one row drawn anew",
         [](BITMAP*) {
             hline(buffer, 0, 50, BUFFER_W - 1, amber);
             present();
         },
         1, 3},
        {"the whole picture shown (a display switched, the pause), then a tick",
         [](BITMAP*) {
             show_picture();
             present();
         },
         BUFFER_H, BUFFER_H},
        {"a scene's first tick",
         [](BITMAP*) {
             ScriptedIdle idle([](int) { speed_count.fetch_add(1); });
             loop<OneTick>();
         },
         BUFFER_H, BUFFER_H},
        {"another screen",
         [](BITMAP* other) {
             screen = other;
             present();
         },
         BUFFER_H, BUFFER_H},
        {"the picture moved",
         [](BITMAP*) {
             screen_y = 10;
             present();
         },
         BUFFER_H, BUFFER_H},
        {"another scale",
         [](BITMAP*) {
             screen_scale = 4;
             present();
         },
         BUFFER_H, BUFFER_H},
    };
    filteramount = 1; // one pixel copied a jitter pass: one row at most
    for (const Case& c : cases) {
        screen = home;
        screen_scale = 5;
        screen_x = screen_y = 0;
        clear_to_color(buffer, bgcol); // one colour: the buffer's jitter changes nothing
        send_whole_picture_next();
        present();
        present();
        const long before = presenter.rows_sent;
        c.then(other);
        const long sent = presenter.rows_sent - before;
        EXPECT_GE(sent, c.least) << c.name;
        EXPECT_LE(sent, c.most) << c.name;
    }
    filteramount = 2;
}

} // namespace
