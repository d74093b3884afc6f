// The scene loop, the presenter's jitter and the timer's tick counter.
#include "headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// A scene that logs what the loop does with it.
struct Probe {
    static std::vector<char> log; // 'i' initialize, 'l' logic, 'd' draw, 'q' quit condition asked
    static int logic_runs;
    static int quit_after_asks; // the quit condition holds from this ask on (0: at once)
    static int asks;
    static long presented_at_ask[8];

    static void initialize() { log.push_back('i'); }
    static void logic() {
        log.push_back('l');
        ++logic_runs;
    }
    static void draw() {
        log.push_back('d');
        // Each tick paints the buffer in its own shade so the screen shows which
        // tick was presented last.
        clear_to_color(buffer, makecol(10 * logic_runs, 0, 0));
    }
    static bool quitcondition() {
        log.push_back('q');
        presented_at_ask[asks] = frames_presented;
        return asks++ >= quit_after_asks;
    }
    static void reset(int quit_after) {
        log.clear();
        logic_runs = 0;
        asks = 0;
        quit_after_asks = quit_after;
    }
};
std::vector<char> Probe::log;
int Probe::logic_runs = 0;
int Probe::quit_after_asks = 0;
int Probe::asks = 0;
long Probe::presented_at_ask[8];

class SceneLoop : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro();
        speed_count = 0;
    }
    // Ticks a test leaves pending would run in whatever scene comes next.
    void TearDown() override { speed_count = 0; }
};

TEST_F(SceneLoop, PendingTicksRunBackToBackBeforeTheQuitConditionIsAsked) {
    for (int k : {0, 1, 3, 5}) { // up to one second of ticks
        SCOPED_TRACE(k);
        Probe::reset(1);
        speed_count = k;
        long before = frames_presented;
        ScriptedIdle idle([](int) {});
        loop<Probe>();

        std::vector<char> expected = {'i', 'q'};
        for (int t = 0; t < k; ++t) {
            expected.push_back('l');
            expected.push_back('d');
        }
        expected.push_back('q');
        EXPECT_EQ(Probe::log, expected);
        EXPECT_EQ(Probe::presented_at_ask[1] - before, k) << "one presentation per tick";
        EXPECT_EQ(speed_count, 0);
        EXPECT_EQ(idle.passes(), 1) << "the loop sleeps once between the two asks";
        if (k > 0) {
            // The last tick's picture is on the screen, five times larger.
            int shade = 10 * k;
            int matching = 0;
            for (int y = 0; y < 600; y += 7)
                for (int x = 0; x < 800; x += 7)
                    matching += pixel_rgb(screen, x, y) == (Rgb{shade, 0, 0});
            EXPECT_GT(matching, 9700);
        }
    }
}

// After a stall (the process stopped, the machine asleep) the timer has
// counted every tick missed: one second of them (five) runs, the rest is dropped,
// whether they were pending at the top of a pass or piled up during a tick.
TEST_F(SceneLoop, AStallRunsAtMostOneSecondOfMissedTicks) {
    struct Case {
        const char* name;
        int pending;       // at the first pass
        int added_in_tick; // added while the first tick runs
        int runs;
    } cases[] = {{"a handful", 5, 0, 5},
                 {"one more than a second", 6, 0, 5},
                 {"ten seconds", 50, 0, 5},
                 {"a stall inside a tick", 1, 300, 1 + 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static int added;
        added = c.added_in_tick;
        struct Stalling : Probe {
            static void logic() {
                Probe::logic();
                if (Probe::logic_runs == 1)
                    speed_count += added;
            }
        };
        Probe::reset(1);
        speed_count = c.pending;
        ScriptedIdle idle([](int) {});
        loop<Stalling>();
        EXPECT_EQ(Probe::logic_runs, c.runs);
        EXPECT_EQ(speed_count, 0);
    }
}

TEST_F(SceneLoop, ASceneOverAtEntryRunsNoTickAndOnlyClearsTheBuffer) {
    Probe::reset(0);
    speed_count = 3;
    clear_to_color(buffer, makecol(200, 10, 10));
    clear_to_color(screen, makecol(0, 0, 200));
    long before = frames_presented;
    loop<Probe>();
    EXPECT_EQ(Probe::log, (std::vector<char>{'i', 'q'}));
    EXPECT_EQ(speed_count, 3) << "pending ticks are left for the next scene";
    EXPECT_EQ(frames_presented, before);
    EXPECT_EQ(pixel_rgb(buffer, 80, 60), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel_rgb(screen, 400, 300), (Rgb{0, 0, 200}));
}

// The timer's thread adds ticks while the loop takes them away: every tick
// added is run exactly once, none lost and none run twice. Both sides run
// for a third of a second and at least 1000 ticks (the timer never more than
// a stall's worth ahead, which the loop would cut). The timer waits a few
// microseconds of its own between ticks, different each time, so that its
// ticks fall at any moment of the loop's work, its taking one away too: a
// timer that refilled the count the moment it fell would only ever add
// between two of the loop's ticks, where no lost tick can happen.
struct Counter {
    static std::atomic<bool> adding, stop;
    static std::chrono::steady_clock::time_point until;
    static long runs;
    static void initialize() { runs = 0; }
    static void logic() {
        ++runs;
        if (std::chrono::steady_clock::now() >= until)
            stop = true;
    }
    static void draw() {}
    static bool quitcondition() { return stop && !adding && speed_count <= 0; }
};
std::atomic<bool> Counter::adding{false}, Counter::stop{false};
std::chrono::steady_clock::time_point Counter::until;
long Counter::runs = 0;

TEST(TimerTick, TicksAddedFromAnotherThreadAreEachRunOnce) {
    headless_allegro();
    // The presentation goes to a one-pixel screen, so the loop spins fast.
    BITMAP* const real_screen = screen;
    BITMAP* tiny = create_bitmap(1, 1);
    screen = tiny;
    speed_count = 0;
    long added = 0;
    Counter::stop = false;
    Counter::adding = true;
    Counter::until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    std::thread timer([&added] {
        unsigned wait = 1;
        while (!Counter::stop || added <= 1000) {
            if (speed_count < CATCH_UP_TICKS) { // no more than a stall's worth
                increment_speed_counter();
                ++added;
            }
            wait = wait * 1103515245u + 12345u;
            for (volatile unsigned i = wait >> 22; i > 0; i = i - 1) {
            }
        }
        Counter::adding = false;
    });
    {
        ScriptedIdle idle([](int) {});
        loop<Counter>();
    }
    timer.join();
    screen = real_screen;
    destroy_bitmap(tiny);
    EXPECT_EQ(speed_count, 0);
    EXPECT_EQ(Counter::runs, added);
}

// The idle pass sleeps 20 ms through Allegro's rest(). Without a timer
// (headless) the library's rest() returns at once, so the test binary brings
// its own, which the linker prefers: it only notes what was asked of it.
std::vector<unsigned> rests_asked;

TEST(IdlePass, SleepsTwentyMilliseconds) {
    headless_allegro();
    rests_asked.clear();
    loop_idle();
    EXPECT_EQ(rests_asked, (std::vector<unsigned>{20}));
    rests_asked.clear();
}

// Every pixel gets its own colour, so a copy shows where it came from.
int unique_colour(int x, int y) {
    return makecol(x % 256, y % 256, (x / 256) * 16 + y / 256);
}

struct JitterCase {
    const char* name;
    int w, h, rounds;
};

TEST(Jitter, CopiesOnePixelOntoADiagonalNeighbourInsideTheBitmap) {
    headless_allegro();
    const JitterCase cases[] = {{"buffer", 160, 120, 4000}, {"screen", 800, 600, 300}};
    for (const JitterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One spare row and column on every side catches a write outside.
        BITMAP* original = create_bitmap(c.w + 2, c.h + 2);
        for (int y = 0; y < c.h + 2; ++y)
            for (int x = 0; x < c.w + 2; ++x)
                putpixel(original, x, y, unique_colour(x, y));
        BITMAP* inner = create_sub_bitmap(original, 1, 1, c.w, c.h);
        BITMAP* work = create_bitmap(c.w + 2, c.h + 2);
        BITMAP* work_inner = create_sub_bitmap(work, 1, 1, c.w, c.h);
        int read_min_x = c.w, read_max_x = -1, read_min_y = c.h, read_max_y = -1;
        int old_amount = filteramount;
        filteramount = 1;
        for (int round = 0; round < c.rounds; ++round) {
            blit(original, work, 0, 0, 0, 0, c.w + 2, c.h + 2);
            jitter(work_inner, c.w, c.h);
            int changed = 0;
            for (int y = 0; y < c.h + 2; ++y)
                for (int x = 0; x < c.w + 2; ++x) {
                    int now = getpixel(work, x, y);
                    if (now == getpixel(original, x, y))
                        continue;
                    ++changed;
                    ASSERT_TRUE(x >= 1 && x <= c.w && y >= 1 && y <= c.h) << "wrote outside";
                    // The new colour is that of a diagonal neighbour.
                    int sx = getr32(now) + ((getb32(now) / 16) * 256) - 1;
                    int sy = getg32(now) + ((getb32(now) % 16) * 256) - 1;
                    ASSERT_EQ(abs(sx - (x - 1)), 1);
                    ASSERT_EQ(abs(sy - (y - 1)), 1);
                    read_min_x = std::min(read_min_x, sx);
                    read_max_x = std::max(read_max_x, sx);
                    read_min_y = std::min(read_min_y, sy);
                    read_max_y = std::max(read_max_y, sy);
                }
            ASSERT_EQ(changed, 1);
        }
        filteramount = old_amount;
        // Reads stay off the edges (a read on the edge could write outside,
        // where the library would silently clip it)...
        EXPECT_GE(read_min_x, 1);
        EXPECT_LE(read_max_x, c.w - 2);
        EXPECT_GE(read_min_y, 1);
        EXPECT_LE(read_max_y, c.h - 2);
        // ...and on the small picture, with enough rounds, reach both ends.
        if (c.w == 160) {
            EXPECT_EQ(read_min_x, 1);
            EXPECT_EQ(read_max_x, c.w - 2);
            EXPECT_EQ(read_min_y, 1);
            EXPECT_EQ(read_max_y, c.h - 2);
        }
        destroy_bitmap(work_inner);
        destroy_bitmap(work);
        destroy_bitmap(inner);
        destroy_bitmap(original);
    }
}

TEST(Jitter, EachPassCopiesFilteramountPixels) {
    headless_allegro();
    ASSERT_EQ(filteramount, 2);
    // Over many passes on a bitmap of unique colours, at most two pixels
    // change per pass, and some pass changes two.
    BITMAP* bmp = create_bitmap(160, 120);
    BITMAP* before = create_bitmap(160, 120);
    int most = 0;
    for (int round = 0; round < 200; ++round) {
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                putpixel(bmp, x, y, unique_colour(x, y));
        blit(bmp, before, 0, 0, 0, 0, 160, 120);
        jitter(bmp, 160, 120);
        int changed = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                changed += getpixel(bmp, x, y) != getpixel(before, x, y);
        ASSERT_LE(changed, 2);
        most = std::max(most, changed);
    }
    EXPECT_EQ(most, 2);
    destroy_bitmap(bmp);
    destroy_bitmap(before);
}

} // namespace

// The presentation: the buffer, after its own jitter, enlarged five times
// onto the whole screen, then the screen's own jitter. Every screen pixel is
// its buffer pixel, save at most `filteramount` copies per tick, each the
// value of one of its diagonal neighbours; over a few ticks both jitters are
// seen at work.
TEST(Present, EveryScreenPixelIsItsBufferPixelEnlargedFiveTimesSaveTheJitter) {
    headless_allegro();
    ASSERT_EQ(filteramount, 2);
    BITMAP* drawn = create_bitmap(BUFFER_W, BUFFER_H);
    int buffer_copies = 0, screen_copies = 0;
    srand(2024);
    // The screen as each tick before left it: the presenter wipes that tick's
    // jitter off the screen as well as sending what changed.
    clear_to_color(screen, makecol(1, 2, 3));
    send_whole_picture_next();
    for (int tick = 0; tick < 30; ++tick) {
        for (int y = 0; y < BUFFER_H; ++y)
            for (int x = 0; x < BUFFER_W; ++x)
                putpixel(buffer, x, y, unique_colour(x, y));
        blit(buffer, drawn, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
        present();

        int changed = 0;
        for (int y = 0; y < BUFFER_H; ++y)
            for (int x = 0; x < BUFFER_W; ++x)
                changed += getpixel(buffer, x, y) != getpixel(drawn, x, y);
        ASSERT_LE(changed, 2) << "the buffer's jitter";
        buffer_copies += changed;

        // What the screen holds where it does not show its buffer pixel.
        auto enlarged = [](int sx, int sy) { return getpixel(buffer, sx / 5, sy / 5); };
        int differ = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const int now = getpixel(screen, x, y);
                if (now == enlarged(x, y))
                    continue;
                ++differ;
                bool from_neighbour = false;
                for (int dy : {-1, 1})
                    for (int dx : {-1, 1}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 1 && nx <= 798 && ny >= 1 && ny <= 598 && enlarged(nx, ny) == now)
                            from_neighbour = true;
                    }
                EXPECT_TRUE(from_neighbour) << "screen pixel " << x << "," << y;
            }
        ASSERT_LE(differ, 2) << "only the screen's jitter differs, on tick " << tick;
        screen_copies += differ;
    }
    EXPECT_GT(buffer_copies, 0) << "the buffer is jittered";
    EXPECT_GT(screen_copies, 0) << "the screen is jittered";
    destroy_bitmap(drawn);
}

extern "C" void rest(unsigned int time) {
    rests_asked.push_back(time);
}
