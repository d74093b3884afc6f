/*
 * Defines a catalogue of named game scenes for snapshot tests, along with the tools to draw them
 * and compare the results against reference bitmaps. Each Frame's setup takes a fresh quiet Day
 * and writes fields directly to put it in one scene. draw_frame clears the buffer, applies the
 * setup, reseeds rand and draws either the title menu or the day. compare checks two bitmaps pixel
 * by pixel, and describe turns the result into a report with bounds, counts per screen band and up
 * to twelve listed pixels. start_in_data_with_real_sheets prepares the process: it changes into
 * the data directory, starts headless Allegro and installs the real sprite sheets.
 */
#include "frames.h"

#include <unistd.h>

#include <cstdio>

#include "day/day.h"
#include "fixture_sheets.h"
#include "screens/screens.h"
#include "view/view.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

const char* const REGENERATE_COMMAND = "cmake --build build --target regenerate-snapshots";

namespace {

// The seed of `rand` before every frame: it fixes the noise of lost needs.
constexpr unsigned SEED = 1;

// Conversation n at line k, as the catalogue has it.
void showing(Day& day, int n, int k) {
    // The conversation is built before the line index is set, so k indexes into the conversation
    // just built from day.talk.
    day.talk.curConversation = PopulateConversation(n, day.talk);
    day.talk.curConversationLine = k;
}

// Each entry holds a name, a description, a title flag and a setup. Only the "title" entry sets
// the flag, so every other entry is drawn through draw_day.
const std::vector<Frame> all_frames = {
    {"title", "The title menu with Start highlighted", true,
     [](Day&) {
         // The title scene writes TitleLoop's globals rather than the Day, so resetting them keeps
         // the picture independent of whatever ran earlier.
         TitleLoop::selected = 0;
         endmenutimer = 0;
     }},
    {"arrival", "The day begins: Charles at the left end of the strip, every need at 0.9", false,
     [](Day& day) { day.gamestate = GameState::arrival; }},
    {"roaming-talk", "At the day room, facing left: the talk prompt", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 20;
         day.pdir = false;
     }},
    {"roaming-eat", "At the dining table, facing right: the eat prompt", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 60;
         day.pdir = true;
     }},
    {"roaming-toilet", "In the bathroom, facing left: the toilet prompt", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 99;
         day.pdir = false;
     }},
    {"roaming-bed", "In the bedroom, facing right: the bed prompt", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.px = 140;
         day.pdir = true;
     }},
    {"eating", "Eating at the table (first frame)", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.engagedwith = need_eat;
         day.px = 65;
         day.gametimer = 1;
     }},
    {"sleeping", "Asleep in bed", false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         day.engagedwith = need_sleep;
         day.px = MAX_X;
         day.pdir = true;
     }},
    {"talking", "The nurse speaks: a four-row line over the strip", false,
     [](Day& day) {
         day.gamestate = GameState::talking;
         showing(day, 0, 2);
     }},
    {"accident",
     "After the accident: Charles wet in the bathroom, his empty toilet bar blinking, "
     "and he speaks",
     false,
     [](Day& day) {
         day.gamestate = GameState::talking;
         day.bWetpants = true;
         day.px = 100;
         day.pdir = true;
         day.amounts[need_toilet] = 0.0f;
         day.gametimer = 2;
         showing(day, 6, 7);
     }},
    {"lost-needs", "Company and toilet lost (noise), food low and blinking, at the eat prompt",
     false,
     [](Day& day) {
         day.gamestate = GameState::roaming;
         // The count of needs that are not noisy is written by hand next to the flags. With talk
         // and toilet flagged, eat and sleep are left.
         day.noisebar[need_talk] = day.noisebar[need_toilet] = true;
         day.numnonnoisy = 2;
         day.bDepressed = true;
         day.amounts[need_eat] = 0.1f;
         day.amounts[need_sleep] = 0.5f;
         day.gametimer = 4;
         day.px = 62;
         day.pdir = true;
     }},
    {"collapse", "The collapse, on one of its drawn blink frames", false,
     [](Day& day) {
         day.gamestate = GameState::collapse;
         day.inittimer = 29;
         day.px = 80;
         day.pdir = true;
     }},
    {"aftermath", "After the collapse: nurse and doctor at the bedside, the doctor speaks", false,
     [](Day& day) {
         day.gamestate = GameState::aftermath;
         showing(day, 5, 1);
     }},
    {"finale", "The end: Jane at the bedside with her tulips", false,
     [](Day& day) {
         day.gamestate = GameState::finale;
         showing(day, 9, 7);
     }},
};

} // namespace

const std::vector<Frame>& frames() {
    return all_frames;
}

const char* use_real_sheets() {
    // These statics hold the loaded bitmaps, so the sheets are loaded at most once per process.
    static BITMAP* real[std::size(sheets)] = {};
    static const char* failed = nullptr;
    static bool loaded = false;
    if (!loaded) {
        failed = load_sheets();
        for (size_t i = 0; i < std::size(sheets); ++i)
            real[i] = *sheets[i].bitmap;
        loaded = true;
    }
    // A failed load is remembered and reported on every later call without retrying.
    if (failed)
        return failed;
    // This runs on every successful call, so it puts the real sheets back even if fixture sheets
    // were swapped into the same slots in between.
    for (size_t i = 0; i < std::size(sheets); ++i)
        *sheets[i].bitmap = real[i];
    return nullptr;
}

void draw_frame(const Frame& frame) {
    // Clearing first keeps pixels from an earlier frame out of this one.
    clear_to_color(buffer, bgcol);
    Day day = quiet_day();
    frame.setup(day);
    // Seeding after setup and just before drawing means any rand calls made during setup cannot
    // shift the noise.
    srand(SEED);
    if (frame.title)
        TitleLoop::draw();
    else
        draw_day(day);
}

std::string reference_path(const Frame& frame) {
    return std::string(CHARLES_SNAPSHOT_DIR) + "/" + frame.name + ".bmp";
}

std::string failed_render_path(const Frame& frame) {
    return std::string(CHARLES_SNAPSHOT_FAILURES) + "/" + frame.name + ".bmp";
}

// A size mismatch returns at once with no pixel list. Otherwise every differing pixel is recorded
// in row-major order.
Comparison compare(BITMAP* render, BITMAP* reference) {
    Comparison c;
    if (render->w != reference->w || render->h != reference->h) {
        c.size_differs = true;
        return c;
    }
    for (int y = 0; y < render->h; ++y)
        for (int x = 0; x < render->w; ++x) {
            const Rgb want = pixel_rgb(reference, x, y);
            const Rgb got = pixel_rgb(render, x, y);
            if (!(want == got))
                c.diffs.push_back({x, y, want, got});
        }
    return c;
}

namespace {

std::string rgb_text(const Rgb& c) {
    std::ostringstream out;
    out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return out.str();
}

// The band of the screen a row belongs to.
const char* band_of(int y) {
    // Rows 0 to 13 are bars, 14 to 74 are rooms and 75 onward are bottom. For example, y = 14
    // gives "rooms".
    return y < 14 ? "bars" : y < 75 ? "rooms" : "bottom";
}

} // namespace

std::string describe(const Comparison& c, BITMAP* render, BITMAP* reference) {
    std::ostringstream out;
    if (c.size_differs) {
        out << "the render is " << render->w << "x" << render->h << ", the reference "
            << reference->w << "x" << reference->h << "\n";
        return out.str();
    }
    if (c.diffs.empty())
        return "";
    // The bounds start from the first diff, which exists because an empty list has already
    // returned.
    int x0 = c.diffs[0].x, x1 = x0, y0 = c.diffs[0].y, y1 = y0;
    int in_band[3] = {0, 0, 0};
    for (const PixelDiff& d : c.diffs) {
        x0 = std::min(x0, d.x);
        x1 = std::max(x1, d.x);
        y0 = std::min(y0, d.y);
        y1 = std::max(y1, d.y);
        // These thresholds repeat band_of's, so the counts and the listed bands agree only while
        // the two stay in step.
        ++in_band[d.y < 14 ? 0 : d.y < 75 ? 1 : 2];
    }
    out << c.diffs.size() << (c.diffs.size() == 1 ? " pixel differs" : " pixels differ")
        << ", within x " << x0 << "-" << x1 << ", y " << y0 << "-" << y1 << " (bars " << in_band[0]
        << ", rooms " << in_band[1] << ", bottom " << in_band[2] << ")\n";
    // Only the first twelve diffs in row-major order are listed. For example, 30 diffs give twelve
    // lines plus "... and 18 more".
    const size_t shown = std::min<size_t>(c.diffs.size(), 12);
    for (size_t i = 0; i < shown; ++i) {
        const PixelDiff& d = c.diffs[i];
        out << "  (" << d.x << ", " << d.y << ") in the " << band_of(d.y) << ": reference "
            << rgb_text(d.reference) << ", render " << rgb_text(d.render) << "\n";
    }
    if (shown < c.diffs.size())
        out << "  ... and " << c.diffs.size() - shown << " more\n";
    return out.str();
}

bool start_in_data_with_real_sheets() {
    // If the directory change fails, perror prints the directory with the system error and nothing
    // further is started.
    if (chdir(CHARLES_DATA_DIR) != 0) {
        std::perror(CHARLES_DATA_DIR);
        return false;
    }
    // Allegro is started before the sheets are loaded, and a non-null return from use_real_sheets
    // names what failed.
    headless_allegro();
    if (const char* missing = use_real_sheets()) {
        std::fprintf(stderr, "%s would not load\n", missing);
        return false;
    }
    return true;
}
