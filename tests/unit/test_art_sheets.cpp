// The committed sheets under data/bmp, as the game loads them: sizes, the
// cells the drawing code addresses, the transparency rule, and the few layout
// promises the art makes to the level view and the title menu.
#include "headless.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x, y, w, h;
    const char* what;
};

struct SheetCase {
    const char* const* file;
    int min_w, min_h;
    bool masked;
    std::vector<Rect> cells; // every rectangle some draw copies from
};

const std::vector<SheetCase>& sheet_cases() {
    static const std::vector<SheetCase> cases = {
        {&bmp_s_outline, 160, 120, false,
         {{0, 0, 160, 14, "bar band"}, {0, 14, 160, 61, "room band"}, {0, 75, 160, 45, "dialogue band"}}},
        {&bmp_s_portraits, 150, 39, true,
         {{0, 0, 30, 39, "Charles"}, {60, 0, 30, 39, "Doctor"}, {90, 0, 30, 39, "Jane"}, {120, 0, 30, 39, "Nurse"}}},
        {&bmp_s_rooms, 152, 44, true,
         {{0, 0, 38, 44, "bedroom"}, {38, 0, 38, 44, "bathroom"}, {76, 0, 38, 44, "dining room"},
          {114, 0, 38, 44, "day room"}}},
        {&bmp_s_spritesheet, 108, 34, true,
         {{0, 0, 18, 17, "walk right A"}, {18, 0, 18, 17, "walk right B"}, {36, 0, 18, 17, "wet right"},
          {54, 0, 18, 17, "eating A"}, {72, 0, 18, 17, "eating B"}, {90, 0, 18, 17, "in bed"},
          {0, 17, 18, 17, "walk left A"}, {18, 17, 18, 17, "walk left B"}, {36, 17, 18, 17, "wet left"}}},
        {&bmp_s_title, 180, 160, true, {{0, 0, 160, 120, "visible picture"}}},
        {&bmp_s_visitors, 39, 22, true,
         {{0, 0, 13, 22, "nurse"}, {13, 0, 13, 22, "Jane"}, {26, 0, 13, 22, "doctor"}}},
    };
    return cases;
}

bool is_mask(Rgb c) { return c == Rgb{255, 0, 255}; }
bool is_lit(Rgb c) { return !is_mask(c) && !(c == Rgb{0, 0, 0}); }

// Within a few steps of magenta without being it: a colour the eye takes for
// the mask but masked_blit draws.
bool near_magenta(Rgb c) {
    return !is_mask(c) && std::abs(c.r - 255) <= 24 && c.g <= 24 && std::abs(c.b - 255) <= 24;
}

int lit_pixels(BITMAP* bmp, const Rect& r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            n += is_lit(pixel_rgb(bmp, x, y));
    return n;
}

// Pixels in which two same-sized cells differ.
int differing_pixels(BITMAP* bmp, const Rect& a, const Rect& b) {
    int n = 0;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            n += !(pixel_rgb(bmp, a.x + x, a.y + y) == pixel_rgb(bmp, b.x + x, b.y + y));
    return n;
}

// The lowest row of a cell that holds a lit pixel, relative to the cell; -1 if none.
int lowest_lit_row(BITMAP* bmp, const Rect& r) {
    for (int y = r.h - 1; y >= 0; --y)
        for (int x = 0; x < r.w; ++x)
            if (is_lit(pixel_rgb(bmp, r.x + x, r.y + y)))
                return y;
    return -1;
}

// The highest row of a cell that holds a lit pixel, relative to the cell; -1 if none.
int highest_lit_row(BITMAP* bmp, const Rect& r) {
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            if (is_lit(pixel_rgb(bmp, r.x + x, r.y + y)))
                return y;
    return -1;
}

class ArtSheets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        headless_allegro();
        for (const SheetCase& c : sheet_cases())
            loaded().push_back(load_bmp(*c.file, nullptr));
    }
    static void TearDownTestSuite() {
        for (BITMAP* bmp : loaded())
            if (bmp)
                destroy_bitmap(bmp);
        loaded().clear();
    }
    static std::vector<BITMAP*>& loaded() {
        static std::vector<BITMAP*> bitmaps;
        return bitmaps;
    }
    // The loaded sheet whose file name is `file`, or null if it did not load.
    static BITMAP* sheet(const char* file) {
        for (size_t i = 0; i < sheet_cases().size(); ++i)
            if (std::string(*sheet_cases()[i].file) == file)
                return loaded()[i];
        return nullptr;
    }
};

TEST_F(ArtSheets, EachLoadsAt32BitsAndHoldsEveryAddressedCell) {
    for (size_t i = 0; i < sheet_cases().size(); ++i) {
        const SheetCase& c = sheet_cases()[i];
        SCOPED_TRACE(*c.file);
        BITMAP* bmp = loaded()[i];
        ASSERT_NE(bmp, nullptr);
        EXPECT_EQ(bitmap_color_depth(bmp), 32);
        EXPECT_GE(bmp->w, c.min_w);
        EXPECT_GE(bmp->h, c.min_h);
    }
}

TEST_F(ArtSheets, EveryAddressedCellShowsSomething) {
    for (size_t i = 0; i < sheet_cases().size(); ++i) {
        const SheetCase& c = sheet_cases()[i];
        BITMAP* bmp = loaded()[i];
        ASSERT_NE(bmp, nullptr) << *c.file;
        for (const Rect& r : c.cells) {
            SCOPED_TRACE(std::string(*c.file) + ": " + r.what);
            // At least one pixel in a hundred, and never fewer than eight, is drawn.
            int wanted = std::max(8, r.w * r.h / 100);
            EXPECT_GE(lit_pixels(bmp, r), wanted);
        }
    }
}

TEST_F(ArtSheets, TransparencyIsPureMagentaOrNothingLikeIt) {
    for (size_t i = 0; i < sheet_cases().size(); ++i) {
        const SheetCase& c = sheet_cases()[i];
        BITMAP* bmp = loaded()[i];
        ASSERT_NE(bmp, nullptr) << *c.file;
        int masks = 0, near = 0;
        for (int y = 0; y < bmp->h; ++y)
            for (int x = 0; x < bmp->w; ++x) {
                Rgb p = pixel_rgb(bmp, x, y);
                masks += is_mask(p);
                near += near_magenta(p);
            }
        EXPECT_EQ(near, 0) << *c.file << " has colours a hair away from the mask colour";
        if (!c.masked) {
            EXPECT_EQ(masks, 0) << *c.file << " is drawn opaque: magenta would show as magenta";
        }
    }
}

TEST_F(ArtSheets, TitleLeavesTheMenuAreaDark) {
    BITMAP* title = sheet(bmp_s_title);
    ASSERT_NE(title, nullptr);
    for (int y = 30; y <= 58; ++y)
        for (int x = 105; x <= 156; ++x)
            ASSERT_FALSE(is_lit(pixel_rgb(title, x, y))) << "at " << x << ", " << y;
}

TEST_F(ArtSheets, AnimationFramesAndPeopleDiffer) {
    BITMAP* sprites = sheet(bmp_s_spritesheet);
    BITMAP* portraits = sheet(bmp_s_portraits);
    BITMAP* visitors = sheet(bmp_s_visitors);
    ASSERT_TRUE(sprites && portraits && visitors);

    struct Pair {
        BITMAP* bmp;
        Rect a, b;
        int min_differing; // pixels
    };
    const Rect walk_a{0, 0, 18, 17, "walk right A"}, walk_b{18, 0, 18, 17, "walk right B"};
    const Rect walk_la{0, 17, 18, 17, "walk left A"}, wet{36, 0, 18, 17, "wet right"};
    const Rect eat_a{54, 0, 18, 17, "eating A"}, eat_b{72, 0, 18, 17, "eating B"};
    std::vector<Pair> pairs = {
        {sprites, walk_a, walk_b, 10},
        {sprites, walk_a, walk_la, 10},
        {sprites, walk_a, wet, 10},
        {sprites, eat_a, eat_b, 4},
    };
    // Every face against every other: a third of the picture at least.
    const int faces[] = {0, 60, 90, 120};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            pairs.push_back({portraits, {faces[a], 0, 30, 39, "face"}, {faces[b], 0, 30, 39, "face"}, 30 * 39 / 3});
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            pairs.push_back({visitors, {13 * a, 0, 13, 22, "visitor"}, {13 * b, 0, 13, 22, "visitor"}, 30});

    for (const Pair& p : pairs) {
        SCOPED_TRACE(std::string(p.a.what) + " at x " + std::to_string(p.a.x) + " against " + p.b.what +
                     " at x " + std::to_string(p.b.x));
        EXPECT_GE(differing_pixels(p.bmp, p.a, p.b), p.min_differing);
    }
}

TEST_F(ArtSheets, CharlesMeetsTheFloorAndTheBed) {
    BITMAP* sprites = sheet(bmp_s_spritesheet);
    BITMAP* rooms = sheet(bmp_s_rooms);
    ASSERT_TRUE(sprites && rooms);
    // Walking, Charles is drawn at y 58: his feet rest on row 15 of the cell,
    // y 73, the last row of the rooms drawn at y 30, in every frame and facing.
    for (int y : {0, 17})
        for (int x : {0, 18}) {
            SCOPED_TRACE("walking cell at " + std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(lowest_lit_row(sprites, {x, y, 18, 17, ""}), 15);
        }
    // Every room's bottom row is floor from wall to wall.
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE("room " + std::to_string(n));
        EXPECT_EQ(lit_pixels(rooms, {38 * n, 43, 38, 1, ""}), 38);
    }
    // In bed, his cell lands 17 pixels into the bedroom and 26 rows down: the
    // made bed's blanket and mattress edge lie there (rows 35-37, the bed open
    // underneath), and his blanket covers all of it.
    const Rect mattress{17, 35, 18, 3, "bedroom mattress"};
    EXPECT_EQ(lit_pixels(rooms, mattress), mattress.w * mattress.h);
    int uncovered = 0;
    for (int y = 0; y < mattress.h; ++y)
        for (int x = 0; x < mattress.w; ++x)
            uncovered += is_mask(pixel_rgb(sprites, 90 + mattress.x - 17 + x, mattress.y - 26 + y));
    EXPECT_EQ(uncovered, 0) << "pixels of the made bed show through Charles in bed";
}

TEST_F(ArtSheets, PeopleKeepTheirHeightsAndClearHisHeadInBed) {
    BITMAP* sprites = sheet(bmp_s_spritesheet);
    BITMAP* visitors = sheet(bmp_s_visitors);
    ASSERT_TRUE(sprites && visitors);
    // Walking and after the accident he is sixteen pixels tall (rows 0-15),
    // the tallest figure in his rooms.
    for (int x : {0, 18, 36}) {
        SCOPED_TRACE("standing cell at x " + std::to_string(x));
        EXPECT_EQ(highest_lit_row(sprites, {x, 0, 18, 17, ""}), 0);
        EXPECT_EQ(lowest_lit_row(sprites, {x, 0, 18, 17, ""}), 15);
    }
    // Seated (drawn at y 57, the chair's back in column 1 left out), his
    // crown is lower than his standing one (y 58).
    for (int x : {54, 72}) {
        SCOPED_TRACE("eating cell at x " + std::to_string(x));
        EXPECT_GT(57 + highest_lit_row(sprites, {x + 2, 0, 16, 17, ""}), 58);
    }
    // The bedside people stand seventeen pixels tall, feet on the bottom row.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE("visitor " + std::to_string(n));
        EXPECT_EQ(highest_lit_row(visitors, {13 * n, 0, 13, 22, ""}), 5);
        EXPECT_EQ(lowest_lit_row(visitors, {13 * n, 0, 13, 22, ""}), 21);
    }
    // In the bedside pictures (his bed cell at 78, 56; the nurse at 67, Jane
    // at 71, the doctor at 52, all at y 51) no visitor's pixel, black ring
    // included, lands on his head on the pillow (x 82-89, y 60-64).
    for (int x0 : {67, 71, 52}) {
        const int cell = x0 == 67 ? 0 : x0 == 71 ? 1 : 2;
        for (int y = 60; y <= 64; ++y)
            for (int x = 82; x <= 89; ++x) {
                const int vx = x - x0, vy = y - 51;
                if (vx < 0 || vx >= 13 || is_mask(pixel_rgb(sprites, 90 + x - 78, y - 56)))
                    continue;
                EXPECT_TRUE(is_mask(pixel_rgb(visitors, 13 * cell + vx, vy)))
                    << "visitor " << cell << " covers his head at " << x << ", " << y;
            }
    }
}

} // namespace
