// The level view's rules that are easy to get subtly wrong: the blinks and
// flickers, the bar lengths, the noise of lost needs, Charles's frames and the
// activity prompts.
#include "day/day.h"
#include "fixture_sheets.h"
#include "headless.h"
#include "pixels.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

class ViewRules : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro();
        load_fixture_sheets();
    }
    Day day = quiet_day();
};

bool all_black(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (getpixel(buffer, x, y) != black)
                return false;
    return true;
}

int amber_count(int x0, int y0, int x1, int y1) {
    return amber_count(buffer, x0, y0, x1, y1);
}

bool shows_corner_of(CellIndex cell, int x, int y) {
    return cell_pixel(buffer, x, y) == CellPixel{cell, true};
}

// ---- Blinks and flickers ---------------------------------------------------

TEST_F(ViewRules, CollapseIsDrawnOnlyOnItsBlinkTicks) {
    day.gamestate = GameState::collapse;
    std::vector<int> drawn;
    for (int t = 30; t >= 1; --t) {
        day.inittimer = t;
        draw_day(day);
        if (!all_black(0, 0, BUFFER_W - 1, BUFFER_H - 1))
            drawn.push_back(t);
    }
    EXPECT_EQ(drawn, (std::vector<int>{29, 25, 23, 19, 17, 13, 11, 9, 7}));
}

// One state's countdown: inittimer runs from `from` down to `to`, inclusive. missing lists, in
// that descending order, the ticks on which the bedroom does not show.
struct FlickerCase {
    GameState state;
    int from, to; // inittimer values the state's frames see
    std::vector<int> missing;
};

TEST_F(ViewRules, FinalPictureFlickersInAndOut) {
    const FlickerCase cases[] = {
        {GameState::finaleintro, 19, 1, {18, 16, 14, 12}},
        {GameState::finale, 30, 0, {}},
        {GameState::finaleoutro, 30, 0, {8, 6, 4, 2, 0}},
    };
    for (const FlickerCase& c : cases) {
        day.gamestate = c.state;
        std::vector<int> missing;
        for (int t = c.from; t >= c.to; --t) {
            day.inittimer = t;
            draw_day(day);
            // The room frame's corner must show on every tick, so the flicker may only take the
            // picture away, never the frame around it.
            EXPECT_TRUE(shows_corner_of(outline_band(14), 0, 14)) << "room frame, t " << t;
            // The bedside draws the bedroom from its third column, at x 63.
            if (cell_pixel(buffer, 63, 30).cell != room(0))
                missing.push_back(t);
        }
        // The whole ordered list is compared. For example, finale must never drop the bedroom, and
        // finaleintro drops it on exactly the even ticks from 18 to 12.
        EXPECT_EQ(missing, c.missing) << "state " << static_cast<int>(c.state);
    }
}

TEST_F(ViewRules, StatesWithoutBarsLeaveTheTopBandBlack) {
    const std::pair<GameState, int> states[] = {{GameState::finaleintro, 19},
                                                {GameState::finale, 5},
                                                {GameState::finaleoutro, 30},
                                                {GameState::collapse, 29},
                                                {GameState::aftermath, 5}};
    // Each field here would put amber in rows 0 to 13 of a roaming frame: a lost need shows noise,
    // and amount 0.1 is below the 0.15 low threshold. Gametimer 0 is an even tick, so the low bar
    // would blink. The states below must still leave those rows black.
    day.noisebar[2] = true;
    day.numnonnoisy = 3;
    day.amounts[1] = 0.1f;
    day.gametimer = 0;
    for (const auto& [state, timer] : states) {
        day.gamestate = state;
        day.inittimer = timer;
        draw_day(day);
        EXPECT_TRUE(shows_corner_of(outline_band(14), 0, 14))
            << "state " << static_cast<int>(state);
        EXPECT_TRUE(all_black(0, 0, BUFFER_W - 1, 13)) << "state " << static_cast<int>(state);
    }
}

// The strip covers rows 14 to 74. A pixel is wrong if it is amber outside the ceiling and walls,
// or not amber inside them. Both states are drawn at inittimer 29, a tick on which the collapse is
// drawn.
TEST_F(ViewRules, RoomStripInkIsTheCeilingAndThreeWalls) {
    for (GameState state : {GameState::arrival, GameState::collapse}) {
        day.gamestate = state;
        day.inittimer = 29;
        draw_day(day);
        int wrong = 0;
        for (int y = 14; y <= 74; ++y)
            for (int x = 0; x < BUFFER_W; ++x) {
                const bool ceiling = x >= 3 && x <= 156 && y >= 17 && y <= 20;
                const bool wall = (x == 40 || x == 79 || x == 118) && y >= 21 && y <= 38;
                wrong += (getpixel(buffer, x, y) == amber) != (ceiling || wall);
            }
        EXPECT_EQ(wrong, 0) << "state " << static_cast<int>(state);
    }
}

// ---- Need bars ---------------------------------------------------------------

struct BarCase {
    float amount;
    int gametimer;
    // The expected `end` values fit 11 plus the truncation of 25 × amount. For example, 0.5 gives
    // 11 + 12 = 23, and 0.15 gives 11 + 3 = 14.
    int end;    // right edge of the level, from the slot's left edge
    bool blink; // black outline on an amber block
};

// This is the largest float below 0.15, so one case sits on the threshold and another just under
// it.
const float just_below_low = std::nextafter(0.15f, 0.0f);

// Low means an amount below 0.15. A low or empty bar blinks only on even gametimer ticks, and a
// blinking bar keeps the same length as a steady one.
const BarCase bar_cases[] = {
    {0.0f, 1, 11, false},           // a single vertical line
    {0.5f, 1, 23, false},           // half
    {1.0f, 1, 36, false},           // full
    {1.002003f, 1, 36, false},      // one refill step past full
    {0.04f, 1, 12, false},          // 25 x 0.04 is 1 in single precision
    {0.15f, 0, 14, false},          // the threshold itself is not low
    {just_below_low, 0, 14, true},  // low, even tick
    {just_below_low, 1, 14, false}, // low, odd tick
    {0.0f, 2, 11, true},            // empty, even tick
};

// What a pixel of a need's slot should show for a bar case.
int expected_slot_colour(const BarCase& c, int x0, int x, int y) {
    // The level's outline is the rectangle from x0 + 11 to end, over rows 3 to 11. With end at x0
    // + 11 it collapses to one vertical line of 9 pixels.
    const int end = x0 + c.end;
    const bool on_outline = x >= x0 + 11 && x <= end && y >= 3 && y <= 11 &&
                            (x == x0 + 11 || x == end || y == 3 || y == 11);
    const bool in_block = x >= x0 + 10 && x <= x0 + 37 && y >= 2 && y <= 12;
    // A blink inverts the bar: the outline turns black and the rest of the 28 × 11 block around it
    // turns amber. Without a blink, only the outline is amber and everything else is the slot's
    // background.
    if (on_outline)
        return c.blink ? black : amber;
    if (in_block && c.blink)
        return amber;
    return cell_body_colour(outline_band(0));
}

TEST_F(ViewRules, BarLengthAndLowNeedBlink) {
    day.gamestate = GameState::roaming;
    for (const BarCase& c : bar_cases) {
        for (float& a : day.amounts)
            a = c.amount;
        day.gametimer = c.gametimer;
        draw_day(day);
        for (int i = 0; i < NUM_NEEDS; ++i) {
            // Slot i spans 40 columns from 40 × i. For example, slot 2 covers x 80 to 119.
            const int x0 = 40 * i;
            int wrong = 0;
            for (int y = 0; y <= 13; ++y)
                for (int x = x0; x < x0 + 40; ++x)
                    if (!(x == 0 && y == 0) &&
                        getpixel(buffer, x, y) != expected_slot_colour(c, x0, x, y))
                        ++wrong;
            EXPECT_EQ(wrong, 0) << "amount " << c.amount << ", gametimer " << c.gametimer
                                << ", slot " << i;
        }
    }
}

enum class SlotLook { bar, frame_only, noise };

TEST_F(ViewRules, DepressionHidesTheCompanyBarUntilItIsLost) {
    const struct {
        bool depressed, lost;
        SlotLook look;
    } cases[] = {
        {false, false, SlotLook::bar},
        {true, false, SlotLook::frame_only},
        {true, true, SlotLook::noise},
        {false, true, SlotLook::noise},
    };
    day.gamestate = GameState::roaming;
    // Amount 0.5 puts the company level's outline at x 11 to 23 and y 3 to 11, a 13 × 9 rectangle.
    day.amounts[0] = 0.5f;
    for (const auto& c : cases) {
        day.bDepressed = c.depressed;
        day.noisebar[0] = c.lost;
        draw_day(day);
        const int dots = amber_count(0, 0, 39, 13);
        // A level is recognised by a full left edge: all 9 pixels of column 11 from row 3 to row
        // 11 are amber.
        const bool level_edge = amber_count(11, 3, 11, 11) == 9;
        switch (c.look) {
        case SlotLook::bar:
            EXPECT_TRUE(level_edge);
            // The outline of a 13 × 9 rectangle has 2 × (13 + 9) − 4 = 40 pixels, since each
            // corner is shared by two sides. The slot may hold no other amber.
            EXPECT_EQ(dots, 2 * (13 + 9) - 4);
            break;
        case SlotLook::frame_only:
            EXPECT_EQ(dots, 0);
            break;
        case SlotLook::noise:
            EXPECT_FALSE(level_edge);
            EXPECT_GT(dots, 0);
            // A lost need shows scattered noise, never more than 50 dots, and without the level's
            // full left edge.
            EXPECT_LE(dots, 50);
            break;
        }
        // The eat slot starts at x 40, so its left edge is column 51. It stays drawn whatever
        // happens to the company slot.
        EXPECT_EQ(amber_count(51, 3, 51, 11), 9) << "the eat bar is drawn as usual";
    }
}

TEST_F(ViewRules, NoiseStaysInsideItsSlotAndNeverShowsALevel) {
    day.gamestate = GameState::roaming;
    day.noisebar[1] = day.noisebar[3] = true;
    // numnonnoisy is kept equal to the number of needs not lost, matching noisebar.
    day.numnonnoisy = 2;
    for (float& a : day.amounts)
        a = 0.5f;
    const int lost[] = {1, 3};
    std::map<int, std::set<std::pair<int, int>>> seen; // every dot ever drawn, per slot
    std::map<int, std::set<std::pair<int, int>>> previous;
    int repeats = 0;
    for (int frame = 0; frame < 300; ++frame) {
        draw_day(day);
        for (int i : lost) {
            const int x0 = 40 * i;
            std::set<std::pair<int, int>> dots;
            for (int y = 0; y <= 13; ++y)
                for (int x = x0; x < x0 + 40; ++x)
                    if (getpixel(buffer, x, y) == amber)
                        dots.insert({x, y});
            // Every frame must put between 1 and 50 dots in each lost slot.
            ASSERT_GE(dots.size(), 1u);
            ASSERT_LE(dots.size(), 50u);
            for (const auto& [x, y] : dots) {
                // The dots stay within x0 + 1 to x0 + 37 and rows 2 to 12.
                ASSERT_GE(x, x0 + 1);
                ASSERT_LE(x, x0 + 37);
                ASSERT_GE(y, 2);
                ASSERT_LE(y, 12);
            }
            ASSERT_LT(amber_count(x0 + 11, 3, x0 + 11, 11), 9) << "a level edge in slot " << i;
            // The first frame compares against an empty set, which cannot match because every
            // frame has at least one dot. So repeats counts only frames identical to the frame
            // before.
            repeats += dots == previous[i];
            previous[i] = dots;
            seen[i].insert(dots.begin(), dots.end());
        }
        ASSERT_EQ(amber_count(11, 3, 11, 11), 9) << "the company bar keeps its level";
    }
    EXPECT_EQ(repeats, 0) << "the noise is new every frame";
    for (int i : lost)
        EXPECT_EQ(seen[i].size(), 37u * 11u) << "over many frames the dots reach every pixel";
}

TEST_F(ViewRules, NoiseComesFromRandAndNothingElseDrawsOnIt) {
    day.gamestate = GameState::roaming;
    day.noisebar[2] = true;
    day.numnonnoisy = 3;
    BITMAP* first = create_bitmap(BUFFER_W, BUFFER_H);
    // Reseeding before each draw must give a pixel-identical buffer. The noise therefore depends
    // only on rand()'s sequence.
    srand(1234);
    draw_day(day);
    blit(buffer, first, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
    srand(1234);
    draw_day(day);
    int differing = 0;
    for (int y = 0; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x)
            differing += getpixel(first, x, y) != getpixel(buffer, x, y);
    destroy_bitmap(first);
    EXPECT_EQ(differing, 0) << "the same seed draws the same dots";

    day.noisebar[2] = false;
    day.numnonnoisy = 4;
    // If the draw consumed no random numbers, the first rand() after it equals the first rand()
    // after a fresh srand(99).
    srand(99);
    draw_day(day);
    const int after_draw = rand();
    srand(99);
    EXPECT_EQ(after_draw, rand()) << "with no need lost the frame draws no random numbers";
}

// ---- Charles -----------------------------------------------------------------

struct Box {
    // All four bounds are inclusive.
    int x0, y0, x1, y1;
    bool operator==(const Box& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

// Every spritesheet cell that shows in the buffer, with the box it covers.
std::map<CellIndex, Box> sprites_shown() {
    std::map<CellIndex, Box> shown;
    for (int y = 0; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x) {
            const CellIndex cell = cell_pixel(buffer, x, y).cell;
            // Pixels that come from no cell, or from a cell of another sheet, are ignored. If a
            // cell shows in two places, its box grows to cover both.
            if (cell < 0 || cell_sheet(cell) != &bmp_spritesheet)
                continue;
            auto [it, fresh] = shown.insert({cell, Box{x, y, x, y}});
            Box& b = it->second;
            if (!fresh)
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
        }
    return shown;
}

std::map<CellIndex, Box> one_sprite(CellIndex cell, int x, int y) {
    // The box is 18 × 17 pixels with inclusive bounds. Because whole maps are compared, no other
    // spritesheet cell may show anywhere in the buffer.
    return {{cell, Box{x, y, x + 17, y + 16}}};
}

// Activity sprites are drawn at fixed spots whatever px is. Eating uses column 54 at (54, 57), and
// sleeping uses column 90 at (136, 56). The toilet shows no sprite at all.
TEST_F(ViewRules, ActivitySpritesStandStillWhateverPx) {
    day.gamestate = GameState::roaming;
    for (int at : {18, 60, 100, 142}) {
        day.px = at;
        day.engagedwith = 1;
        day.gametimer = 0;
        draw_day(day);
        EXPECT_EQ(sprites_shown(), one_sprite(sprite(54, 0), 54, 57)) << "eating, px " << at;
        day.engagedwith = 3;
        draw_day(day);
        EXPECT_EQ(sprites_shown(), one_sprite(sprite(90, 0), 136, 56)) << "asleep, px " << at;
        day.engagedwith = 2;
        draw_day(day);
        EXPECT_TRUE(sprites_shown().empty()) << "on the toilet, px " << at;
    }
}

TEST_F(ViewRules, WalkingFrameChangesEveryTwoPixels) {
    // The column is 18 when px / 2 is odd and 0 when it is even. For example, 20 / 2 = 10 gives 0,
    // and 142 / 2 = 71 gives 18.
    const std::pair<int, int> px_to_column[] = {{18, 18}, {19, 18}, {20, 0},  {21, 0},  {22, 18},
                                                {23, 18}, {24, 0},  {141, 0}, {142, 18}};
    day.gamestate = GameState::roaming;
    for (bool right : {false, true})
        for (const auto& [at, column] : px_to_column) {
            day.px = at;
            day.pdir = right;
            draw_day(day);
            // The sprite is drawn at x px − 9 and y 58. Its second argument is 0 facing right and
            // 17 facing left.
            EXPECT_EQ(sprites_shown(), one_sprite(sprite(column, right ? 0 : 17), at - 9, 58))
                << "px " << at << (right ? " facing right" : " facing left");
        }
}

TEST_F(ViewRules, EatingFrameSwapsEveryThreeTicks) {
    // The column is 54 while gametimer / 3 is even and 72 while it is odd. So ticks 0 to 2 give
    // 54, 3 to 5 give 72, and 6 gives 54 again.
    const std::pair<int, int> tick_to_column[] = {{0, 54}, {2, 54}, {3, 72}, {5, 72}, {6, 54}};
    day.gamestate = GameState::roaming;
    day.px = 60;
    day.engagedwith = 1;
    for (const auto& [tick, column] : tick_to_column) {
        day.gametimer = tick;
        draw_day(day);
        EXPECT_EQ(sprites_shown(), one_sprite(sprite(column, 0), 54, 57)) << "gametimer " << tick;
    }
}

// ---- Bottom band -------------------------------------------------------------

// The bottom band holds exactly `text` centred at (80, 88), or no ink at all.
void expect_prompt(const char* text, const std::string& context) {
    // With no text, rows 75 to the bottom of the buffer must hold no amber at all.
    if (!text) {
        EXPECT_EQ(amber_count(0, 75, BUFFER_W - 1, BUFFER_H - 1), 0) << context;
        return;
    }
    // The expected band is black with the text drawn in amber with a transparent background. Every
    // pixel is compared, so extra ink or a different background fails.
    BITMAP* want = create_bitmap(BUFFER_W, BUFFER_H);
    clear_to_color(want, black);
    textout_centre_ex(want, font, text, 80, 88, amber, -1);
    int differing = 0;
    for (int y = 75; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x)
            differing += getpixel(want, x, y) != getpixel(buffer, x, y);
    destroy_bitmap(want);
    EXPECT_EQ(differing, 0) << context << ": expected " << text;
}

TEST_F(ViewRules, PromptsFollowTheSpots) {
    const struct {
        int px;
        bool right;
        const char* text;
    } cases[] = {
        {18, false, "[talk]"},        {23, false, "[talk]"},          {23, true, nullptr},
        {24, false, nullptr},         {52, false, nullptr},           {53, false, "[eat]"},
        {71, true, "[eat]"},          {72, false, nullptr},           {89, false, nullptr},
        {90, true, "[go to toilet]"}, {108, false, "[go to toilet]"}, {109, false, nullptr},
        {135, true, nullptr},         {136, true, "[go to bed]"},     {142, false, "[go to bed]"},
    };
    day.gamestate = GameState::roaming;
    for (const auto& c : cases) {
        day.px = c.px;
        day.pdir = c.right;
        draw_day(day);
        expect_prompt(c.text, "px " + std::to_string(c.px) + (c.right ? " right" : " left"));
    }
}

TEST_F(ViewRules, PromptsAreWithheld) {
    const struct {
        const char* name;
        GameState state;
        int px, engaged, after;
        std::array<bool, NUM_NEEDS> lost;
        int nurse_visits;
        const char* text;
    } cases[] = {
        {"just after a conversation", GameState::roaming, 60, -1, 1, {}, 0, nullptr},
        {"while eating", GameState::roaming, 60, 1, 0, {}, 0, nullptr},
        {"while asleep", GameState::roaming, 140, 3, 0, {}, 0, nullptr},
        {"while on the toilet", GameState::roaming, 100, 2, 0, {}, 0, nullptr},
        {"company lost", GameState::roaming, 18, -1, 0, {true, false, false, false}, 0, nullptr},
        {"food lost", GameState::roaming, 60, -1, 0, {false, true, false, false}, 0, nullptr},
        {"toilet lost", GameState::roaming, 100, -1, 0, {false, false, true, false}, 0, nullptr},
        {"sleep lost", GameState::roaming, 140, -1, 0, {false, false, false, true}, 0, nullptr},
        {"three nurse visits held", GameState::roaming, 18, -1, 0, {}, 3, nullptr},
        {"two nurse visits held", GameState::roaming, 18, -1, 0, {}, 2, "[talk]"},
        {"one need left, at its spot",
         GameState::roaming,
         60,
         -1,
         0,
         {true, false, true, true},
         0,
         nullptr},
        {"two needs left", GameState::roaming, 60, -1, 0, {true, false, true, false}, 0, "[eat]"},
        {"arriving", GameState::arrival, 60, -1, 0, {}, 0, nullptr},
        {"event pause", GameState::eventpause, 60, -1, 0, {}, 0, nullptr},
        {"collapse", GameState::collapse, 60, -1, 0, {}, 0, nullptr},
        {"talking", GameState::talking, 60, -1, 0, {}, 0, nullptr},
    };
    for (const auto& c : cases) {
        // The day is rebuilt for each case so fields set by an earlier case do not carry over.
        day = quiet_day();
        day.gamestate = c.state;
        day.inittimer = 29; // a drawn tick of the collapse
        day.px = c.px;
        day.engagedwith = c.engaged;
        day.afteractiontimer = c.after;
        // numnonnoisy is recounted from the lost flags so it always matches noisebar.
        day.numnonnoisy = 0;
        for (int i = 0; i < NUM_NEEDS; ++i) {
            day.noisebar[i] = c.lost[static_cast<size_t>(i)];
            day.numnonnoisy += !day.noisebar[i];
        }
        day.nurseconversation = c.nurse_visits;
        draw_day(day);
        expect_prompt(c.text, c.name);
    }
}

TEST_F(ViewRules, DialogueLineWrapsIntoTheBox) {
    day.gamestate = GameState::talking;
    day.talk.curConversation = {
        CLine(Person::Nurse, "Hi, Charles. I am Moira and I will look after you.")};
    draw_day(day);
    BITMAP* want = create_bitmap(BUFFER_W, BUFFER_H);
    clear_to_color(want, black);
    // The rows are drawn at x 40, starting at y 78 and 10 pixels apart.
    const char* rows[] = {"Hi, Charles. I", "am Moira and I", "will look", "after you."};
    for (int r = 0; r < 4; ++r)
        textout_ex(want, font, rows[r], 40, 78 + 10 * r, amber, -1);
    int differing = 0;
    for (int y = 75; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x)
            differing += (getpixel(want, x, y) == amber) != (getpixel(buffer, x, y) == amber);
    destroy_bitmap(want);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(shows_corner_of(portrait(Person::Nurse), 3, 78));
}

// A portraits sheet narrower than its cells is clipped: the Nurse's face (at
// x 120-149 of the sheet, drawn at (3, 78)) shows as far as the sheet reaches,
// and nothing else in the frame changes.
TEST_F(ViewRules, ANarrowPortraitsSheetShowsPartOfTheNurseAndChangesNothingElse) {
    day.gamestate = GameState::talking;
    day.talk.curConversation = {CLine(Person::Nurse, "Hi, Charles.")};
    BITMAP* const full = bmp_portraits;
    // The lambda swaps bmp_portraits in, draws, and returns a copy of the buffer, which the caller
    // must destroy.
    auto frame = [this](BITMAP* portraits) {
        bmp_portraits = portraits;
        draw_day(day);
        BITMAP* copy = create_bitmap(BUFFER_W, BUFFER_H);
        blit(buffer, copy, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
        return copy;
    };
    BITMAP* with_face = frame(full);
    // This sheet is filled entirely with the mask colour. The frame drawn with it gives the
    // expected value of every pixel outside the visible part of the face.
    BITMAP* unmasked = create_bitmap(150, 39);
    clear_to_color(unmasked, bitmap_mask_color(unmasked));
    BITMAP* without_face = frame(unmasked);
    for (int w : {149, 135, 121, 120, 60, 1}) {
        BITMAP* narrow = create_bitmap(w, full->h);
        blit(full, narrow, 0, 0, 0, 0, w, full->h);
        BITMAP* got = frame(narrow);
        // For example, a sheet 135 wide shows 15 columns of the face, at x 3 to 17. Widths of 120
        // or less show none, so the whole frame must match the faceless one.
        const int shown = std::max(0, w - 120); // columns of the face inside the sheet
        int wrong = 0;
        for (int y = 0; y < BUFFER_H; ++y)
            for (int x = 0; x < BUFFER_W; ++x) {
                const bool in_face = x >= 3 && x < 3 + shown && y >= 78 && y < 78 + 39;
                const int want = getpixel(in_face ? with_face : without_face, x, y);
                wrong += getpixel(got, x, y) != want;
            }
        EXPECT_EQ(wrong, 0) << "a sheet " << w << " pixels wide";
        if (shown > 0) {
            EXPECT_TRUE(shows_corner_of(portrait(Person::Nurse), 3, 78)) << w;
        }
        destroy_bitmap(got);
        destroy_bitmap(narrow);
    }
    // The full sheet is put back so later tests draw with it.
    bmp_portraits = full;
    destroy_bitmap(with_face);
    destroy_bitmap(without_face);
    destroy_bitmap(unmasked);
}

} // namespace
