// The scene loop, the presenter's jitter and the timer's tick counter.
#include "headless.h"

#include <gtest/gtest.h>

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
};

TEST_F(SceneLoop, PendingTicksRunBackToBackBeforeTheQuitConditionIsAsked) {
    for (int k : {0, 1, 3, 7}) {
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

TEST(TimerTick, TheCallbackAddsOneTickAtomically) {
    speed_count = 0;
    increment_speed_counter();
    increment_speed_counter();
    EXPECT_EQ(speed_count, 2);
    EXPECT_TRUE(speed_count.is_always_lock_free);
    speed_count = 0;
}

// Every pixel gets its own colour, so a copy shows where it came from.
int unique_colour(int x, int y) { return makecol(x % 256, y % 256, (x / 256) * 16 + y / 256); }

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

// The presentation is the buffer (after its own jitter) stretched five times,
// exactly as Allegro's stretch_blit draws it, then jittered on the screen.
TEST(Present, ShowsTheBufferStretchedFiveTimesAsStretchBlitWould) {
    headless_allegro();
    for (int y = 0; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x)
            putpixel(buffer, x, y, unique_colour(x * 7, y * 13));
    const int old_amount = filteramount;
    // The buffer's jitter first, then the screen's: with no screen jitter
    // the picture must match stretch_blit's pixel for pixel.
    BITMAP* expected = create_bitmap(800, 600);
    for (int amount : {0, 2}) {
        SCOPED_TRACE(amount);
        filteramount = amount;
        const unsigned seed = 99;
        srand(seed);
        BITMAP* jittered = create_bitmap(BUFFER_W, BUFFER_H);
        blit(buffer, jittered, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
        jitter(jittered, BUFFER_W, BUFFER_H);
        stretch_blit(jittered, expected, 0, 0, BUFFER_W, BUFFER_H, 0, 0, 800, 600);
        srand(seed);
        clear_to_color(screen, makecol(1, 2, 3));
        present();
        int differ = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                differ += getpixel(screen, x, y) != getpixel(expected, x, y);
        EXPECT_LE(differ, amount) << "only the screen's own jitter may differ";
        destroy_bitmap(jittered);
    }
    // Rows the buffer changes between ticks reach the screen too, and a
    // buffer of its own (as a test may swap in) is shown whole.
    filteramount = 0;
    rectfill(buffer, 10, 40, 20, 44, makecol(200, 10, 10));
    BITMAP* other = create_bitmap(BUFFER_W, BUFFER_H);
    clear_to_color(other, makecol(9, 9, 9));
    for (BITMAP* shown : {buffer, other}) {
        BITMAP* const saved = buffer;
        buffer = shown;
        present();
        buffer = saved;
        stretch_blit(shown, expected, 0, 0, BUFFER_W, BUFFER_H, 0, 0, 800, 600);
        int differ = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                differ += getpixel(screen, x, y) != getpixel(expected, x, y);
        EXPECT_EQ(differ, 0);
    }
    destroy_bitmap(other);
    filteramount = old_amount;
    destroy_bitmap(expected);
}
