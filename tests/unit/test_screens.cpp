// The intro caption, the black interludes, the title menu and the order of scenes.
#include "fixture_sheets.h"
#include "headless.h"
#include "pixels.h"

#include "frame/sequence.h"
#include "main/startup.h"
#include "screens/day_scene.h"
#include "screens/screens.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeindex>
#include <vector>

namespace {

// ---- A driver: runs the real scene loop, one tick per idle pass, with the keys
// a script wants held on each tick of each scene. Ticks are counted by the
// frames presented, one per tick.

using KeysHeld = std::vector<int>;
// Keys held on `tick` (1 = the scene's first tick) of the scene `scene`.
using KeyScript = std::function<KeysHeld(std::type_index scene, int tick)>;

// One entry per scene entry, made by Driver::entered; ticks stays 0 until close_last fills it in
// when the next scene is entered or scenes() is asked for.
struct SceneRun {
    std::type_index scene;
    long first_frame; // frames_presented at entry
    int ticks;        // ticks the scene ran
};

// Runs the scene loop against a script: entered is hooked in as on_scene_entry to record each
// scene, and feed runs on every idle pass to hold the script's keys and grant one tick. The record
// and the script are static and shared by every Driver, so a new Driver wipes what the previous
// one recorded.
class Driver {
public:
    // feed reads runs.back(), so a scene must be entered (and recorded by entered) before the
    // first idle pass.
    explicit Driver(KeyScript script) : idle_(feed) {
        runs.clear();
        script_ = std::move(script);
        on_scene_entry = entered;
    }
    // Unhooks the recorder, drops any tick granted but not run, and lets go of the script's keys
    // so the next test starts clean.
    ~Driver() {
        on_scene_entry = nullptr;
        speed_count = 0;
        release_all_keys();
    }
    // How many times the scene has been entered so far.
    static int entries(std::type_index scene) {
        int n = 0;
        for (const SceneRun& run : runs)
            n += run.scene == scene;
        return n;
    }
    // The scenes entered so far, with their ticks.
    const std::vector<SceneRun>& scenes() {
        close_last();
        return runs;
    }

private:
    // Ticks are frames presented since entry, one frame a tick: a run entered at frame 100 and
    // closed at frame 121 ran 21 ticks.
    static void close_last() {
        if (!runs.empty())
            runs.back().ticks = static_cast<int>(frames_presented - runs.back().first_frame);
    }
    // Closes the previous scene's run first, so each run's ticks end where the next scene begins.
    static void entered(const std::type_info& scene) {
        close_last();
        runs.push_back({std::type_index(scene), frames_presented, 0});
    }
    // After 20000 passes the scenes are taken to be stuck, and the throw ends the test instead of
    // looping for ever.
    static void feed(int pass) {
        if (pass > 20000)
            throw std::runtime_error("the scenes never ended");
        // Every key is let go first, so only the keys the script names for this tick are held.
        release_all_keys();
        // The tick about to run: right after entry no frame has been presented, so the script is
        // asked for tick 1.
        int next_tick = static_cast<int>(frames_presented - runs.back().first_frame) + 1;
        for (int k : script_(runs.back().scene, next_tick))
            key[k] = 1;
        // Exactly one tick is granted per pass, which keeps ticks and passes in step.
        speed_count.fetch_add(1);
    }
    static std::vector<SceneRun> runs;
    static KeyScript script_;
    ScriptedIdle idle_;
};
std::vector<SceneRun> Driver::runs;
KeyScript Driver::script_;

// Runs scene T under a fresh Driver and returns the ticks of the last scene entered, which is T
// unless T's loop enters another.
template <class T>
int run_scene(KeyScript script) {
    Driver driver(std::move(script));
    loop<T>();
    return driver.scenes().back().ticks;
}

// A script that holds no key on any tick.
KeysHeld none(std::type_index, int) {
    return {};
}

// A title picture: black, with one pure magenta pixel and one just beside magenta.
void install_title_fixture() {
    // Built once and kept for every later test; only bmp_title is pointed at it each time.
    static BITMAP* title = nullptr;
    if (!title) {
        title = flat_bitmap(180, 160, 0, 0, 0);
        putpixel(title, 20, 100, makecol(255, 0, 255));
        putpixel(title, 21, 100, makecol(254, 0, 255));
    }
    bmp_title = title;
}

// Each test begins with the scene flags clear, whatever an earlier test left.
class Screens : public ::testing::Test {
protected:
    void SetUp() override {
        headless_sound();
        load_fixture_sheets(); // the day draws from every sheet
        install_title_fixture();
        quit = finishedtitle = TitleLoop::begin = false;
    }
};

// ---- Intro

int waiting_keys = 0;
int test_keypressed() {
    return waiting_keys > 0;
}
int test_readkey() {
    return waiting_keys > 0 ? (--waiting_keys, 'a') : 0;
}

// Each case runs the intro alone; a key waiting or the button held must end it on its first tick.
TEST_F(Screens, IntroShowsItsCaptionForTwentyOneTicksUnlessAKeyOrClickEndsIt) {
    install_keyboard_hooks(test_keypressed, test_readkey);
    struct Case {
        const char* name;
        bool key_waiting;
        bool mouse_down;
        int ticks;
    } cases[] = {
        {"left alone", false, false, 21},
        {"a key waiting from start-up", true, false, 1},
        {"the left button held", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bool makes the buffer hold one key or none.
        waiting_keys = c.key_waiting;
        int ticks = run_scene<IntroLoop>([&](std::type_index, int) {
            mouse_b = c.mouse_down;
            return KeysHeld{};
        });
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_TRUE(finishedtitle);
        EXPECT_FALSE(quit) << "ending the intro is not leaving the game";
        // The count left at 1 shows the intro only asks whether a key waits and never reads it.
        EXPECT_EQ(waiting_keys, c.key_waiting ? 1 : 0) << "the waiting key stays in the buffer";
        mouse_b = 0;
    }
    install_keyboard_hooks(nullptr, nullptr);
}

// initialize must zero speed_count, or the 12 pending ticks would run at once.
TEST_F(Screens, IntroThrowsAwayTicksPendingAtEntryAndDrawsItsCaptionInAmber) {
    speed_count = 12;
    IntroLoop::initialize();
    EXPECT_EQ(speed_count, 0);
    IntroLoop::draw();
    // "tolbrudin presents" spans x 7 to 150 from y 45; nothing else is lit.
    int lit = 0, lit_outside = 0;
    // Every lit pixel of the 160x120 buffer must be amber and inside the caption's box.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            Rgb p = pixel_rgb(buffer, x, y);
            if (p == Rgb{0, 0, 0})
                continue;
            EXPECT_EQ(p, (Rgb{213, 140, 37}));
            // Eight rows, 45 to 52, the height of the font's letters.
            bool inside = x >= 7 && x <= 150 && y >= 45 && y <= 52;
            (inside ? lit : lit_outside)++;
        }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(lit_outside, 0);
}

// ---- Black interludes

TEST_F(Screens, InterludesLastTheirTimeAndAFreshEscapeEndsThem) {
    // Each case gives the seconds, the keys held per tick, and the ticks, quit and finishedtitle
    // expected; a one-second interlude runs 6 ticks alone and a three-second one 16. An Escape
    // held from before never counts; one pressed after a release sets quit, and finishedtitle
    // stays set only when the time also runs out on that tick.
    struct Case {
        const char* name;
        int seconds;
        std::function<KeysHeld(int tick)> keys;
        int ticks;
        bool quit, finished;
    } cases[] = {
        {"one second alone", 1, [](int) { return KeysHeld{}; }, 6, false, true},
        {"three seconds alone", 3, [](int) { return KeysHeld{}; }, 16, false, true},
        {"Escape held from before, never released", 1, [](int) { return KeysHeld{KEY_ESC}; }, 6,
         false, true},
        {"Escape held, released on tick 2, pressed on tick 3", 1,
         [](int t) { return t == 2 ? KeysHeld{} : KeysHeld{KEY_ESC}; }, 3, true, false},
        {"a fresh Escape on the tick the time runs out", 1,
         [](int t) { return t == 6 ? KeysHeld{KEY_ESC} : KeysHeld{}; }, 6, true, true},
        {"a fresh Escape in the long interlude", 3,
         [](int t) { return t == 9 ? KeysHeld{KEY_ESC} : KeysHeld{}; }, 9, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quit = false;
        // Keys held as the scene begins are those of its first tick.
        for (int k : c.keys(1))
            key[k] = 1;
        auto script = [&](std::type_index, int tick) { return c.keys(tick); };
        // The length is a template argument, so the case picks one of the two instantiations.
        int ticks =
            c.seconds == 1 ? run_scene<BlackLoop<1>>(script) : run_scene<BlackLoop<3>>(script);
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(finishedtitle, c.finished);
        // The interlude leaves the buffer black, sampled at its centre.
        EXPECT_EQ(pixel_rgb(buffer, 80, 60), (Rgb{0, 0, 0}));
    }
}

TEST_F(Screens, AnInterludeEnteredWithQuitSetRunsNoTick) {
    quit = true;
    // With quit already set, the loop ends before its first tick and the run records 0.
    EXPECT_EQ(run_scene<BlackLoop<3>>(none), 0);
}

// ---- Title menu

bool bar_lit(int item) {
    // Samples x 106 one row below each bar's top edge (30 and 48, as the bar-size test finds
    // them).
    return pixel_rgb(buffer, 106, item == 0 ? 31 : 49) == Rgb{213, 140, 37};
}
// Any amber in the item's text area, away from the bar's edges.
bool text_lit(int item) {
    // For the highlighted item the bar's amber fills this area, and for the other item its amber
    // text does, so both read as lit.
    int top = item == 0 ? 32 : 50;
    for (int y = top; y < top + 8; ++y)
        for (int x = 110; x < 150; ++x)
            if (!(pixel_rgb(buffer, x, y) == Rgb{0, 0, 0}))
                return true;
    return false;
}

// With two items Up from Start lands on Exit as Down does; keys held on tick 1 count as held from
// the previous scene and move nothing, and Up with Down together moves twice, back to Start.
TEST_F(Screens, TitleMovesTheHighlightOncePerPressWithABlipEach) {
    struct Case {
        const char* name;
        std::vector<KeysHeld> ticks; // keys held on ticks 1, 2, ...
        int selected;
        int blips;
    } cases[] = {
        {"Down", {{}, {KEY_DOWN}}, 1, 1},
        {"Up", {{}, {KEY_UP}}, 1, 1},
        {"Down held for four ticks", {{}, {KEY_DOWN}, {KEY_DOWN}, {KEY_DOWN}, {KEY_DOWN}}, 1, 1},
        {"Down, released, Down", {{}, {KEY_DOWN}, {}, {KEY_DOWN}}, 0, 2},
        {"Up and Down together", {{}, {KEY_UP, KEY_DOWN}}, 0, 2},
        {"Down held since the previous scene", {{KEY_DOWN}, {KEY_DOWN}}, 0, 0},
        {"Up held since the previous scene", {{KEY_UP}, {KEY_UP}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleLoop::initialize();
        int blips = blips_played;
        run_ticks(TitleLoop::logic, c.ticks);
        EXPECT_EQ(TitleLoop::selected, c.selected);
        EXPECT_EQ(blips_played - blips, c.blips);
        EXPECT_FALSE(TitleLoop::quitcondition());
        TitleLoop::draw();
        EXPECT_TRUE(bar_lit(c.selected));
        EXPECT_FALSE(bar_lit(1 - c.selected));
        EXPECT_TRUE(text_lit(1 - c.selected));
        release_all_keys();
    }
}

// A bar spans x 105 to 156 and y 30 to 40 (or 48 to 58): 52 by 11 pixels.
TEST_F(Screens, TitleHighlightBarsAreFiftyTwoByElevenWithTheTextTwoPixelsDown) {
    // The title fixture is black: all the amber is the bar's, and the
    // highlighted text is cut out of it in black.
    struct Case {
        int selected;
        AmberBox bar;
        const char* text;
        int text_x, text_y;
    } cases[] = {
        {0, {105, 30, 156, 40}, "Start", 110, 32},
        {1, {105, 48, 156, 58}, "Exit", 110, 50},
    };
    BITMAP* words = create_bitmap(BUFFER_W, BUFFER_H);
    const int white = makecol(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TitleLoop::initialize();
        TitleLoop::selected = c.selected;
        clear_to_color(buffer, bgcol);
        TitleLoop::draw();
        // The bar: every amber pixel of the item's rows and a few around.
        EXPECT_EQ(amber_box(buffer, 0, c.bar.y0 - 3, BUFFER_W - 1, c.bar.y1 + 3), c.bar);
        // Amber pixels plus background pixels inside the bar make all 52*11, so the bar holds only
        // those two colours.
        EXPECT_EQ(amber_count(buffer, 0, c.bar.y0 - 3, BUFFER_W - 1, c.bar.y1 + 3) +
                      colour_count(buffer, c.bar.x0, c.bar.y0, c.bar.x1, c.bar.y1, bgcol),
                  52 * 11);
        // Inside it, the text in black where the font puts it.
        clear_to_color(words, bgcol);
        textout_ex(words, font, c.text, c.text_x, c.text_y, white, -1);
        // The black cut-out inside the bar must span exactly the box of the same text drawn by the
        // font at the given place.
        EXPECT_EQ(colour_box(buffer, c.bar.x0, c.bar.y0, c.bar.x1, c.bar.y1, bgcol),
                  colour_box(words, 0, 0, BUFFER_W - 1, BUFFER_H - 1, white));
    }
    destroy_bitmap(words);
}

// The choice on tick 2 starts a countdown of ten ticks during which the held Escape and Down make
// no blip and change nothing.
TEST_F(Screens, TitleChoiceBlinksForTwoSecondsWithKeysIgnored) {
    // Space on tick 2 chooses "Start"; Escape and Down on the blink's ticks do nothing.
    int blips = blips_played;
    KeyScript script = [](std::type_index, int tick) {
        if (tick == 2)
            return KeysHeld{KEY_SPACE};
        return tick > 2 ? KeysHeld{KEY_ESC, KEY_DOWN} : KeysHeld{};
    };
    int ticks = run_scene<TitleLoop>(script);
    EXPECT_EQ(ticks, 12) << "the choice on tick 2, ten more ticks of blink";
    EXPECT_TRUE(TitleLoop::begin);
    EXPECT_FALSE(quit);
    EXPECT_EQ(blips_played - blips, 1);
    EXPECT_EQ(TitleLoop::selected, 0);

    // The blink, tick by tick after the choice: the chosen item's bar, and the other item.
    TitleLoop::initialize();
    // Space up on one tick and down on the next makes the second tick see a fresh press, the
    // choice.
    key[KEY_SPACE] = 0;
    TitleLoop::logic();
    key[KEY_SPACE] = 1;
    TitleLoop::logic(); // the choice; drawn with the countdown at 10
    // The chosen bar and its text are on at even steps and off at odd ones; the other item goes
    // dark only at step 9.
    const bool bar_expected[11] = {true, false, true, false, true, false,
                                   true, false, true, false, true};
    const bool other_expected[11] = {true, true, true, true,  true, true,
                                     true, true, true, false, true};
    for (int after = 0; after <= 10; ++after) {
        SCOPED_TRACE(after);
        if (after > 0)
            TitleLoop::logic();
        clear_to_color(buffer, bgcol);
        TitleLoop::draw();
        // The countdown falls from 10 to 0, and the scene only ends when it reaches 0.
        EXPECT_EQ(endmenutimer, 10 - after);
        EXPECT_EQ(bar_lit(0), bar_expected[after]);
        EXPECT_EQ(text_lit(0), bar_expected[after]);
        EXPECT_EQ(text_lit(1), other_expected[after]);
        EXPECT_EQ(TitleLoop::quitcondition(), after == 10);
    }
}

// Escape quits at once with no countdown; Space chooses whatever is highlighted and starts the
// ten-tick countdown, so Space on Exit sets quit with the timer at 10 and two blips (the move and
// the choice).
TEST_F(Screens, TitleEscapeAndSpaceFollowTheirKeyEdges) {
    struct Case {
        const char* name;
        std::vector<KeysHeld> ticks;
        bool quit, begin;
        int endmenutimer, blips;
    } cases[] = {
        {"Escape leaves at once, without blip or blink", {{}, {KEY_ESC}}, true, false, 0, 0},
        {"Escape held from the intro does nothing",
         {{KEY_ESC}, {KEY_ESC}, {KEY_ESC}},
         false,
         false,
         0,
         0},
        {"Space held from the last day does nothing",
         {{KEY_SPACE}, {KEY_SPACE}},
         false,
         false,
         0,
         0},
        {"Space on Exit", {{}, {KEY_DOWN}, {KEY_SPACE}}, true, false, 10, 2},
        {"Escape and Space together on Start", {{}, {KEY_ESC, KEY_SPACE}}, true, true, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleLoop::initialize();
        int blips = blips_played;
        run_ticks(TitleLoop::logic, c.ticks);
        EXPECT_EQ(quit, c.quit);
        EXPECT_EQ(TitleLoop::begin, c.begin);
        EXPECT_EQ(endmenutimer, c.endmenutimer);
        EXPECT_EQ(blips_played - blips, c.blips);
        // The scene ends only once quit or begin is set and the countdown is spent.
        EXPECT_EQ(TitleLoop::quitcondition(), (c.quit || c.begin) && c.endmenutimer == 0);
        release_all_keys();
    }
}

TEST_F(Screens, TitlePictureIsDrawnMaskedOverWhatTheBufferHeld) {
    // Green first, so any see-through pixel of the title shows it.
    clear_to_color(buffer, makecol(0, 90, 0));
    TitleLoop::initialize();
    TitleLoop::draw();
    EXPECT_EQ(pixel_rgb(buffer, 20, 100), (Rgb{0, 90, 0})) << "pure magenta is see-through";
    EXPECT_EQ(pixel_rgb(buffer, 21, 100), (Rgb{254, 0, 255})) << "near magenta is drawn";
    // The fixture's plain black is drawn over the green.
    EXPECT_EQ(pixel_rgb(buffer, 22, 100), (Rgb{0, 0, 0}));
}

// ---- The day as a scene

TEST_F(Screens, TheDaySceneHandsItsKeysToTheRulesAndDoesWhatTheyAsk) {
    // Flags set as a previous scene might leave them; initialize must clear both, drop the old
    // conversation and start the day at arrival.
    quit = finishedtitle = true; // left over from the scene before
    LevelLoop::day.talk.curConversation = {CLine(Person::Nurse, "from the last day")};
    LevelLoop::initialize();
    EXPECT_FALSE(quit);
    EXPECT_FALSE(finishedtitle);
    EXPECT_TRUE(LevelLoop::day.talk.curConversation.empty());
    EXPECT_EQ(LevelLoop::day.gamestate, GameState::arrival);

    // Five ticks with no key take arrival to talking.
    run_ticks(LevelLoop::logic, {{}, {}, {}, {}, {}});
    ASSERT_EQ(LevelLoop::day.gamestate, GameState::talking);
    // Enter on tick 1 and the fresh Space on tick 3 each confirm a line; the Space still held on
    // tick 4 does not.
    run_ticks(LevelLoop::logic, {{KEY_ENTER}, {}, {KEY_SPACE}, {KEY_SPACE}});
    EXPECT_EQ(LevelLoop::day.talk.curConversationLine, 2) << "Enter and Space each confirm";

    LevelLoop::day.gamestate = GameState::roaming;
    LevelLoop::day.px = 80;
    // Two ticks right and one left from 80 leave the player one step right, facing the way pdir
    // false means after the step left.
    run_ticks(LevelLoop::logic, {{KEY_RIGHT}, {KEY_RIGHT}, {KEY_LEFT}});
    EXPECT_EQ(LevelLoop::day.px, 81);
    EXPECT_FALSE(LevelLoop::day.pdir);
    EXPECT_FALSE(LevelLoop::quitcondition());

    LevelLoop::day.gamestate = GameState::finaleoutro;
    // One tick left of the finale's close: the next tick ends it and sets finishedtitle but not
    // quit.
    LevelLoop::day.inittimer = 1;
    LevelLoop::logic();
    EXPECT_TRUE(finishedtitle) << "the close is over";
    EXPECT_FALSE(quit);
    EXPECT_TRUE(LevelLoop::quitcondition());

    finishedtitle = false;
    // A fresh Escape on the day's first tick sets quit, which also ends the scene.
    run_ticks(LevelLoop::logic, {{KEY_ESC}});
    EXPECT_TRUE(quit);
    EXPECT_TRUE(LevelLoop::quitcondition());
    quit = false;
    stopmusic();
}

// ---- The order of scenes

const std::type_index title = typeid(TitleLoop), black1 = typeid(BlackLoop<1>),
                      day = typeid(LevelLoop), black3 = typeid(BlackLoop<3>),
                      intro = typeid(IntroLoop);

// run_cycle returns whether the game goes on; each case checks the scenes entered, in order. An
// Escape in the day still passes through the closing interlude, and an Escape in the first
// interlude skips the day.
TEST_F(Screens, EachCycleFollowsItsPathAndEndsWithEveryFlagClear) {
    struct Case {
        const char* name;
        KeyScript keys;
        bool goes_on;
        std::vector<std::type_index> scenes;
    } cases[] = {
        {"Start, then Escape in the day",
         [](std::type_index s, int t) {
             if (s == title && t == 2)
                 return KeysHeld{KEY_SPACE};
             if (s == day && t == 10)
                 return KeysHeld{KEY_ESC};
             return KeysHeld{};
         },
         true,
         {title, black1, day, black3}},
        {"Exit",
         [](std::type_index s, int t) {
             if (s == title && t == 2)
                 return KeysHeld{KEY_DOWN};
             // Down on tick 2 highlights Exit; the Space on tick 4 chooses it and the cycle ends
             // after the title.
             return s == title && t == 4 ? KeysHeld{KEY_SPACE} : KeysHeld{};
         },
         false,
         {title}},
        {"Escape on the title",
         [](std::type_index s, int t) {
             return s == title && t == 3 ? KeysHeld{KEY_ESC} : KeysHeld{};
         },
         false,
         {title}},
        {"Escape in the first interlude skips the day",
         [](std::type_index s, int t) {
             if (s == title && t == 2)
                 return KeysHeld{KEY_SPACE};
             return s == black1 && t == 3 ? KeysHeld{KEY_ESC} : KeysHeld{};
         },
         true,
         {title, black1, black3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A Driver per case, so each case's record starts empty.
        Driver driver(c.keys);
        EXPECT_EQ(run_cycle(), c.goes_on);
        std::vector<std::type_index> entered;
        for (const SceneRun& run : driver.scenes())
            entered.push_back(run.scene);
        EXPECT_EQ(entered, c.scenes);
        if (c.goes_on) {
            EXPECT_FALSE(quit);
            EXPECT_FALSE(finishedtitle);
            EXPECT_FALSE(TitleLoop::begin);
            // After the day's Escape the closing interlude is entered but runs no tick.
            EXPECT_EQ(driver.scenes().back().ticks, 0) << "the closing interlude after an Escape";
        } else {
            EXPECT_TRUE(quit);
        }
    }
}

TEST_F(Screens, TheIntroRunsOnceAndTheTitleComesBackAfterADay) {
    // The script is asked every tick, so the title count is taken afresh each time: Space on the
    // first title's tick 2, Escape on the second's.
    Driver driver([](std::type_index s, int t) {
        int titles = Driver::entries(title);
        if (s == title && titles == 1 && t == 2)
            return KeysHeld{KEY_SPACE};
        if (s == day && t == 7)
            return KeysHeld{KEY_ESC};
        if (s == title && titles == 2 && t == 2)
            return KeysHeld{KEY_ESC};
        return KeysHeld{};
    });
    // The intro runs once at the start; after the day and its closing interlude the title comes
    // back, and the Escape there ends the sequence.
    run_sequence();
    std::vector<std::type_index> entered;
    for (const SceneRun& run : driver.scenes())
        entered.push_back(run.scene);
    EXPECT_EQ(entered, (std::vector<std::type_index>{intro, title, black1, day, black3, title}));
    // The intro, left alone, runs its full 21 ticks.
    EXPECT_EQ(driver.scenes()[0].ticks, 21);
}

} // namespace
