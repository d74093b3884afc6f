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
void showing(int n, int k) {
    curConversation = PopulateConversation(n);
    curConversationLine = k;
}

const std::vector<Frame> all_frames = {
    {"title", "The title menu with Start highlighted", true,
     [] {
         TitleLoop::selected = 0;
         endmenutimer = 0;
     }},
    {"arrival", "The day begins: Charles at the left end of the strip, every need at 0.9", false,
     [] { gamestate = arrival; }},
    {"roaming-talk", "At the day room, facing left: the talk prompt", false,
     [] {
         gamestate = roaming;
         px = 20;
         pdir = false;
     }},
    {"roaming-eat", "At the dining table, facing right: the eat prompt", false,
     [] {
         gamestate = roaming;
         px = 60;
         pdir = true;
     }},
    {"roaming-toilet", "In the bathroom, facing left: the toilet prompt", false,
     [] {
         gamestate = roaming;
         px = 99;
         pdir = false;
     }},
    {"roaming-bed", "In the bedroom, facing right: the bed prompt", false,
     [] {
         gamestate = roaming;
         px = 140;
         pdir = true;
     }},
    {"eating", "Eating at the table (first frame)", false,
     [] {
         gamestate = roaming;
         engagedwith = need_eat;
         px = 65;
         gametimer = 1;
     }},
    {"sleeping", "Asleep in bed", false,
     [] {
         gamestate = roaming;
         engagedwith = need_sleep;
         px = MAX_X;
         pdir = true;
     }},
    {"talking", "The nurse speaks: a four-row line over the strip", false,
     [] {
         gamestate = talking;
         showing(0, 2);
     }},
    {"accident",
     "After the accident: Charles wet in the bathroom, his empty toilet bar blinking, "
     "and he speaks",
     false,
     [] {
         gamestate = talking;
         bWetpants = true;
         px = 100;
         pdir = true;
         amounts[need_toilet] = 0.0f;
         gametimer = 2;
         showing(6, 7);
     }},
    {"lost-needs", "Company and toilet lost (noise), food low and blinking, at the eat prompt",
     false,
     [] {
         gamestate = roaming;
         noisebar[need_talk] = noisebar[need_toilet] = true;
         numnonnoisy = 2;
         bDepressed = true;
         amounts[need_eat] = 0.1f;
         amounts[need_sleep] = 0.5f;
         gametimer = 4;
         px = 62;
         pdir = true;
     }},
    {"collapse", "The collapse, on one of its drawn blink frames", false,
     [] {
         gamestate = collapse;
         inittimer = 29;
         px = 80;
         pdir = true;
     }},
    {"aftermath", "After the collapse: nurse and doctor at the bedside, the doctor speaks", false,
     [] {
         gamestate = aftermath;
         showing(5, 1);
     }},
    {"finale", "The end: Jane at the bedside with her tulips", false,
     [] {
         gamestate = finale;
         showing(9, 7);
     }},
};

} // namespace

const std::vector<Frame>& frames() {
    return all_frames;
}

const char* use_real_sheets() {
    static BITMAP* real[std::size(sheets)] = {};
    static const char* failed = nullptr;
    static bool loaded = false;
    if (!loaded) {
        failed = load_sheets();
        for (size_t i = 0; i < std::size(sheets); ++i)
            real[i] = *sheets[i].bitmap;
        loaded = true;
    }
    if (failed)
        return failed;
    for (size_t i = 0; i < std::size(sheets); ++i)
        *sheets[i].bitmap = real[i];
    return nullptr;
}

void draw_frame(const Frame& frame) {
    clear_to_color(buffer, bgcol);
    quiet_day();
    frame.setup();
    srand(SEED);
    if (frame.title)
        TitleLoop::draw();
    else
        LevelLoop::draw();
}

std::string reference_path(const Frame& frame) {
    return std::string(CHARLES_SNAPSHOT_DIR) + "/" + frame.name + ".bmp";
}

std::string failed_render_path(const Frame& frame) {
    return std::string(CHARLES_SNAPSHOT_FAILURES) + "/" + frame.name + ".bmp";
}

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
    int x0 = c.diffs[0].x, x1 = x0, y0 = c.diffs[0].y, y1 = y0;
    int in_band[3] = {0, 0, 0};
    for (const PixelDiff& d : c.diffs) {
        x0 = std::min(x0, d.x);
        x1 = std::max(x1, d.x);
        y0 = std::min(y0, d.y);
        y1 = std::max(y1, d.y);
        ++in_band[d.y < 14 ? 0 : d.y < 75 ? 1 : 2];
    }
    out << c.diffs.size() << (c.diffs.size() == 1 ? " pixel differs" : " pixels differ")
        << ", within x " << x0 << "-" << x1 << ", y " << y0 << "-" << y1 << " (bars " << in_band[0]
        << ", rooms " << in_band[1] << ", bottom " << in_band[2] << ")\n";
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
    if (chdir(CHARLES_DATA_DIR) != 0) {
        std::perror(CHARLES_DATA_DIR);
        return false;
    }
    headless_allegro();
    if (const char* missing = use_real_sheets()) {
        std::fprintf(stderr, "%s would not load\n", missing);
        return false;
    }
    return true;
}
