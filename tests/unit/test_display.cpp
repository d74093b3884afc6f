// The picture on screens of other sizes: the whole factor and the place it
// takes, the window's factor on a desktop, the enlarger against Allegro's
// stretch_blit, and the jitter kept within the picture.
#include "headless.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct PlaceCase {
    int w, h;        // the screen
    int scale, x, y; // where the picture goes
};

TEST(Display, ThePictureTakesTheLargestWholeFactorThatFitsCentredOnBlack) {
    const PlaceCase cases[] = {
        {800, 600, 5, 0, 0},                           // the designed screen: as it always was
        {1920, 1080, 9, 240, 0},                       // 1440x1080
        {1366, 768, 6, 203, 24},                       // 960x720
        {1280, 1024, 8, 0, 32},                        // 1280x960
        {1024, 768, 6, 32, 24},                        // 960x720
        {1680, 1050, 8, 200, 45},                      // 1280x960
        {2560, 1440, 12, 320, 0},                      // 1920x1440
        {3840, 2160, 18, 480, 0},                      // 2880x2160
        {799, 600, 4, 79, 60},                         // a pixel short of x5
        {640, 480, 4, 0, 0},      {161, 121, 1, 0, 0}, // odd margins round down
        {160, 120, 1, 0, 0},      {159, 600, 0, 0, 0}, // too narrow for the picture at all
        {800, 119, 0, 0, 0},      {0, 0, 0, 0, 0},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const Placement p = place_picture(c.w, c.h);
        EXPECT_EQ(p.scale, c.scale);
        if (c.scale > 0) {
            EXPECT_EQ(p.x, c.x);
            EXPECT_EQ(p.y, c.y);
        }
    }
}

struct WindowCase {
    int desk_w, desk_h, asked;
    int factor;
};

TEST(Display, TheWindowIsTheLargestWholeMultipleThatFitsComfortably) {
    const WindowCase cases[] = {
        {1920, 1080, 0, 8},                    // 1280x960 leaves room for panels and a title bar
        {2560, 1440, 0, 10},                   // 1600x1200
        {3840, 2160, 0, 16},                   // 2560x1920
        {1366, 768, 0, 5},                     // x6 would fit only edge to edge
        {1024, 768, 0, 5},   {800, 600, 0, 5}, // x5 where the desktop allows it, even edge to edge
        {640, 480, 0, 4},                      // and where it does not, the largest that fits
        {320, 240, 0, 2},    {0, 0, 0, 5},     // the desktop's size unknown: the window of old
        {0, 0, 3, 3},        {1920, 1080, 3, 3}, // --scale: what was asked, when it fits
        {1920, 1080, 9, 9},                      // on the desktop, though not comfortably
        {1920, 1080, 10, 9},                     // else the largest that fits at all
        {1920, 1080, 40, 9}, {800, 600, 6, 5},   {1920, 1080, 1, 1},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desk_w << "x" << c.desk_h << " asked " << c.asked);
        EXPECT_EQ(window_factor(c.desk_w, c.desk_h, c.asked), c.factor);
    }
}

// Every pixel its own colour, so any misplaced copy shows.
int own_colour(int x, int y) {
    return makecol((x * 37) % 256, (y * 53) % 256, (x + y) % 256);
}

struct EnlargeCase {
    int w, h;
};

TEST(Enlarge, WritesExactlyThePixelsStretchBlitWrites) {
    headless_allegro();
    const EnlargeCase sizes[] = {{160, 120}, {1, 1}, {7, 3}, {33, 17}};
    for (const EnlargeCase& size : sizes) {
        BITMAP* src = create_bitmap(size.w, size.h);
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                putpixel(src, x, y, own_colour(x, y));
        for (int factor = 1; factor <= 12; ++factor) {
            SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " x" << factor);
            const int w = size.w * factor, h = size.h * factor;
            BITMAP* expected = create_bitmap(w, h);
            BITMAP* got = create_bitmap(w, h);
            clear_to_color(got, makecol(1, 2, 3));
            stretch_blit(src, expected, 0, 0, size.w, size.h, 0, 0, w, h);
            enlarge(src, got, factor);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differ += getpixel(got, x, y) != getpixel(expected, x, y);
            EXPECT_EQ(differ, 0);
            destroy_bitmap(expected);
            destroy_bitmap(got);
        }
        destroy_bitmap(src);
    }
}

TEST(Jitter, AnOffsetAreaIsJitteredAsThatAreaAloneWouldBe) {
    headless_allegro();
    const int old_amount = filteramount;
    filteramount = 50;
    BITMAP* whole = create_bitmap(300, 200);
    BITMAP* alone = create_bitmap(300, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            putpixel(whole, x, y, own_colour(x, y));
    blit(whole, alone, 0, 0, 0, 0, 300, 200);
    BITMAP* area = create_sub_bitmap(alone, 37, 21, 160, 120);
    srand(7);
    jitter(whole, 160, 120, 37, 21);
    srand(7);
    jitter(area, 160, 120);
    int differ = 0, moved = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            differ += getpixel(whole, x, y) != getpixel(alone, x, y);
            moved += getpixel(whole, x, y) != own_colour(x, y);
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(moved, 0);
    destroy_bitmap(area);
    destroy_bitmap(alone);
    destroy_bitmap(whole);
    filteramount = old_amount;
}

// A wide screen for a test (1920x1080: x9 at 240, 0; 1366x768: x6 at
// 203, 24), put back to the designed 800x600 after.
class WideScreen : public testing::TestWithParam<PlaceCase> {
protected:
    void SetUp() override {
        headless_allegro();
        saved_screen = screen;
        wide = create_bitmap(GetParam().w, GetParam().h);
        screen = wide;
        screen_scale = GetParam().scale;
        screen_x = GetParam().x;
        screen_y = GetParam().y;
        old_amount = filteramount;
        for (int y = 0; y < BUFFER_H; ++y)
            for (int x = 0; x < BUFFER_W; ++x)
                putpixel(buffer, x, y, own_colour(x, y));
        clear_to_color(screen, border);
        send_whole_picture_next();
    }
    void TearDown() override {
        screen = saved_screen;
        screen_scale = 5;
        screen_x = screen_y = 0;
        filteramount = old_amount;
        destroy_bitmap(wide);
    }
    int pw() const { return BUFFER_W * GetParam().scale; }
    int ph() const { return BUFFER_H * GetParam().scale; }
    bool in_picture(int x, int y) const {
        return x >= GetParam().x && x < GetParam().x + pw() && y >= GetParam().y &&
               y < GetParam().y + ph();
    }
    int border_changed() const {
        int n = 0;
        for (int y = 0; y < screen->h; ++y)
            for (int x = 0; x < screen->w; ++x)
                n += !in_picture(x, y) && getpixel(screen, x, y) != border;
        return n;
    }
    BITMAP* wide = nullptr;
    BITMAP* saved_screen = nullptr;
    int old_amount = 2;
    const int border = makecol(7, 8, 9);
};

TEST_P(WideScreen, ThePictureIsShownEnlargedInItsPlaceAndTheBorderIsLeftAlone) {
    const int f = GetParam().scale;
    filteramount = 0;
    present();
    // Every block's corners and centre.
    int wrong = 0;
    for (int y = 0; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x)
            for (int dy : {0, f / 2, f - 1})
                for (int dx : {0, f / 2, f - 1})
                    wrong += getpixel(screen, GetParam().x + f * x + dx,
                                      GetParam().y + f * y + dy) != own_colour(x, y);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(border_changed(), 0);
}

// Each tick the screen shows the buffer (after the buffer's own jitter)
// enlarged, with the screen's jitter over the picture's area alone.
TEST_P(WideScreen, EachTickJittersThePictureAndNotTheBorder) {
    const int x0 = GetParam().x, y0 = GetParam().y;
    filteramount = 2;
    BITMAP* expected = create_bitmap(screen->w, screen->h);
    BITMAP* before = create_bitmap(BUFFER_W, BUFFER_H);
    int ticks_seen_jittered = 0, ticks_wrong = 0;
    for (int tick = 0; tick < 60; ++tick) {
        const unsigned seed = 1000 + tick;
        clear_to_color(expected, border);
        blit(buffer, before, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
        srand(seed);
        jitter(before, BUFFER_W, BUFFER_H);
        stretch_blit(before, expected, 0, 0, BUFFER_W, BUFFER_H, x0, y0, pw(), ph());
        BITMAP* unjittered = create_bitmap(screen->w, screen->h);
        blit(expected, unjittered, 0, 0, 0, 0, screen->w, screen->h);
        jitter(expected, pw(), ph(), x0, y0);
        // The screen as the tick before left it: the presenter wipes that
        // tick's jitter off the screen as well as sending what changed.
        srand(seed);
        present();
        int differ = 0, jittered = 0;
        for (int y = 0; y < screen->h; ++y)
            for (int x = 0; x < screen->w; ++x) {
                differ += getpixel(screen, x, y) != getpixel(expected, x, y);
                jittered += getpixel(screen, x, y) != getpixel(unjittered, x, y);
            }
        destroy_bitmap(unjittered);
        ticks_wrong += differ > 0;
        ticks_seen_jittered += jittered > 0;
    }
    EXPECT_EQ(ticks_wrong, 0);
    // Most copies fall inside one block and change nothing; some cross a
    // block's edge and show.
    EXPECT_GT(ticks_seen_jittered, 5);
    destroy_bitmap(before);
    destroy_bitmap(expected);

    // A picture of one colour on a border of another: over many ticks no
    // copy ever reaches the border.
    clear_to_color(buffer, makecol(200, 100, 50));
    filteramount = 20;
    for (int tick = 0; tick < 200; ++tick)
        present();
    EXPECT_EQ(border_changed(), 0);
}

INSTANTIATE_TEST_SUITE_P(Display, WideScreen,
                         testing::Values(PlaceCase{1920, 1080, 9, 240, 0},
                                         PlaceCase{1366, 768, 6, 203, 24}),
                         [](const testing::TestParamInfo<PlaceCase>& info) {
                             return std::to_string(info.param.w) + "x" +
                                    std::to_string(info.param.h);
                         });

} // namespace
