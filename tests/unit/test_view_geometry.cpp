// Which sheet cell lands where, state by state, with flat-colour fixture sheets.
// The expected frame is composed from the table's placements in drawing order
// and compared cell by cell with what draw_day put into the buffer.
// Amber ink (bars, ceiling, walls, text) is checked by the rule tests and left
// out of this comparison.
#include "day/day.h"
#include "fixture_sheets.h"
#include "headless.h"
#include "view/view.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace {

// One sheet cell drawn into the expected frame. With trim, that many columns are dropped from both
// the left and the right edge, and the remaining columns stay where they would be untrimmed.
struct Placement {
    CellIndex cell;
    int x, y;
    int trim = 0; // columns left off at each side, the cell keeping its place
};
using Placements = std::vector<Placement>;

// Appends in order, which matters because later placements paint over earlier ones.
Placements operator+(Placements a, const Placements& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Placements bars_frame() {
    return {{outline_band(0), 0, 0}};
}
Placements room_frame() {
    return {{outline_band(14), 0, 14}};
}
Placements strip(std::vector<int> order) {
    Placements p;
    // Slot s goes to x = 39*s + 2, giving 2, 41, 80 and 119, all at y 30. order must hold at least
    // four entries.
    for (int s = 0; s < 4; ++s)
        p.push_back({room(order[static_cast<size_t>(s)]), 39 * s + 2, 30});
    return p;
}
Placements usual_strip() {
    return strip({3, 2, 1, 0});
}
Placements dialogue(Person person) {
    // The speech band at y 75, with the speaker's portrait inset at (3,78).
    return {{outline_band(75), 0, 75}, {portrait(person), 3, 78}};
}
Placements final_picture(int room_cell) {
    // The room has 2 columns trimmed from each side at x 61, with the same sprite cell as the
    // asleep case at (78,56) and one visitor cell.
    return {{room(room_cell), 61, 30, 2}, {sprite(90, 0), 78, 56}, {visitor(1), 71, 51}};
}
Placements collapse_picture(int room_cell) {
    // The same room and sprite as final_picture, but with visitor cells 0 and 2 and no visitor 1.
    return {{room(room_cell), 61, 30, 2},
            {sprite(90, 0), 78, 56},
            {visitor(0), 67, 51},
            {visitor(2), 52, 51}};
}

struct GeometryCase {
    const char* name;
    // setup changes quiet_day's result before drawing; expected lists the cells in drawing order.
    std::function<void(Day&)> setup; // changes to the quiet day
    std::function<Placements()> expected;
};

const GeometryCase geometry_cases[] = {
    {"arrival: bars, strip, Charles at the talk spot facing left", [](Day&) {},
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(18, 17), 9, 58}};
     }},
    {"roaming to the right at 100, rooms in another order",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         // Charles is drawn at px - 9 here: 100 gives 91. The talking, event pause, doctor and
         // collapse cases follow the same rule, for example 30 gives 21 and 142 gives 133.
         day.px = 100;
         day.pdir = true;
         // The strip follows bgs slot by slot, unlike the usual 3, 2, 1, 0.
         day.bgs = {0, 1, 2, 3};
     },
     [] {
         return bars_frame() + room_frame() + strip({0, 1, 2, 3}) +
                Placements{{sprite(0, 0), 91, 58}};
     }},
    {"eating, first frame, at the table whatever px",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 70;
         day.engagedwith = 1;
         // gametimer 0 shows column 54 and gametimer 4 shows column 72. Both are drawn at (54,57)
         // whether px is 70 or 53.
         day.gametimer = 0;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(54, 0), 54, 57}};
     }},
    {"eating, second frame",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 53;
         day.engagedwith = 1;
         day.gametimer = 4;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(72, 0), 54, 57}};
     }},
    {"asleep in bed",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 142;
         // Sleeping is not drawn at px - 9: px 142 puts the sprite at 136.
         day.engagedwith = 3;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(90, 0), 136, 56}};
     }},
    {"on the toilet: no Charles",
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 100;
         // engagedwith 2 draws no Charles sprite at all.
         day.engagedwith = 2;
     },
     [] { return bars_frame() + room_frame() + usual_strip(); }},
    {"talking, wet, facing right, the nurse speaks",
     [](Day& day) {
         day.gamestate = GameState::talking;
         day.px = 30;
         day.pdir = true;
         day.bWetpants = true;
         // The line's text is empty; only its speaker decides the portrait.
         day.talk.curConversation = {CLine(Person::Nurse, "")};
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(36, 0), 21, 58}} +
                dialogue(Person::Nurse);
     }},
    {"event pause, wet, facing left",
     [](Day& day) {
         day.gamestate = GameState::eventpause;
         day.px = 99;
         day.bWetpants = true;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(36, 17), 90, 58}};
     }},
    {"talking, the doctor speaks the second line",
     [](Day& day) {
         day.gamestate = GameState::talking;
         day.px = 61;
         day.talk.curConversation = {CLine(Person::Charles, ""), CLine(Person::Doctor, "")};
         // Index 1 selects the second line, so the doctor's portrait is shown, not Charles's.
         day.talk.curConversationLine = 1;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(0, 17), 52, 58}} +
                dialogue(Person::Doctor);
     }},
    {"finale coming in: the bedroom in the middle, Jane at the bedside",
     [](Day& day) {
         day.gamestate = GameState::finaleintro;
         // No bars and no strip are drawn; the picture uses room cell 0.
         day.inittimer = 19;
     },
     [] { return room_frame() + final_picture(0); }},
    {"finale, Jane speaks",
     [](Day& day) {
         day.gamestate = GameState::finale;
         day.talk.curConversation = {CLine(Person::Jane, "")};
     },
     [] { return room_frame() + final_picture(0) + dialogue(Person::Jane); }},
    {"finale going out, the picture's room from the last slot",
     [](Day& day) {
         day.gamestate = GameState::finaleoutro;
         day.inittimer = 30;
         // With bgs {0,1,2,3} the last slot holds 3, the room final_picture expects.
         day.bgs = {0, 1, 2, 3};
     },
     [] { return room_frame() + final_picture(3); }},
    {"collapse on a drawn tick: the strip and Charles, no bars",
     [](Day& day) {
         day.gamestate = GameState::collapse;
         // No bars are drawn in this state, only the room frame, the strip and Charles.
         day.inittimer = 29;
         day.px = 142;
         day.pdir = true;
     },
     [] {
         return room_frame() + usual_strip() + Placements{{sprite(18, 0), 133, 58}};
     }},
    {"aftermath, Charles speaks",
     [](Day& day) {
         day.gamestate = GameState::aftermath;
         // With bgs {2,0,3,1} the last slot holds room 1, the picture's room.
         day.bgs = {2, 0, 3, 1};
     },
     [] { return room_frame() + collapse_picture(1) + dialogue(Person::Charles); }},
    {"a line index past the conversation shows an empty box",
     [](Day& day) {
         day.gamestate = GameState::talking;
         // The line index is past an empty conversation: the band is drawn but no portrait.
         day.talk.curConversationLine = 1;
     },
     [] {
         return bars_frame() + room_frame() + usual_strip() + Placements{{sprite(18, 17), 9, 58}} +
                Placements{{outline_band(75), 0, 75}};
     }},
    {"no rooms listed: the frames and Charles only", [](Day& day) { day.bgs.clear(); },
     [] {
         return bars_frame() + room_frame() + Placements{{sprite(18, 17), 9, 58}};
     }},
};

class ViewGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        headless_allegro();
        load_fixture_sheets();
        // expected has the buffer's size, so the two can be compared pixel for pixel.
        expected = create_bitmap(BUFFER_W, BUFFER_H);
    }
    void TearDown() override { destroy_bitmap(expected); }
    BITMAP* expected = nullptr;
};

void paint_placement(BITMAP* dst, const Placement& p) {
    if (p.trim == 0) {
        paint_cell(dst, p.cell, p.x, p.y);
        return;
    }
    // A trimmed cell is painted whole into a scratch bitmap. Then its columns trim through w -
    // trim - 1 are copied to x + trim, so it keeps its place.
    const int w = cell_w(p.cell), h = cell_h(p.cell);
    BITMAP* whole = create_bitmap(w, h);
    paint_cell(whole, p.cell, 0, 0);
    blit(whole, dst, p.trim, 0, p.x + p.trim, p.y, w - 2 * p.trim, h);
    destroy_bitmap(whole);
}

// Differences between the buffer and the composed frame, outside amber ink.
std::string differences(BITMAP* expected) {
    std::ostringstream out;
    int count = 0;
    for (int y = 0; y < BUFFER_H; ++y)
        for (int x = 0; x < BUFFER_W; ++x) {
            // Amber pixels in the buffer are skipped, whatever the expected frame holds there.
            if (getpixel(buffer, x, y) == amber)
                continue;
            const CellPixel got = cell_pixel(buffer, x, y);
            const CellPixel want = cell_pixel(expected, x, y);
            // Every difference is counted, but only the first five are printed.
            if (got != want && count++ < 5)
                out << "  (" << x << "," << y << "): want " << describe_pixel(want) << ", got "
                    << describe_pixel(got) << "\n";
        }
    if (count > 0)
        out << "  " << count << " pixels differ\n";
    return out.str();
}

TEST_F(ViewGeometry, EachStatePlacesItsCells) {
    for (const GeometryCase& c : geometry_cases) {
        Day day = quiet_day();
        c.setup(day);
        draw_day(day);
        // The expected frame is cleared to black for each case, because the placements do not
        // cover the whole buffer.
        clear_to_color(expected, black);
        for (const Placement& p : c.expected())
            paint_placement(expected, p);
        // An empty report means every pixel outside amber matches.
        EXPECT_EQ(differences(expected), "") << c.name;
    }
}

} // namespace
