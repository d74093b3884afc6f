// The title menu's blip, heard on its own: the game runs from a copy of its
// data without the two music files, so whatever the sink records is blips,
// one for each move of the highlight and one for the choice.
#include "drive.h"
#include "listen.h"
#include "look.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <vector>

namespace {

// What the title shows once a press has been taken.
enum class Then { title_on_start, title_on_exit, blink };

// A key (or "click") held until the title shows what it should, and whether
// the title answers it with a blip. `held_on` ticks more with the key down
// show that a key held over from the caption is no press on the title.
struct Press {
    const char* key;
    Then then;
    bool blips;
    int held_on = 0;
};
struct TitleKeys {
    const char* name;
    std::vector<Press> presses;
};

bool shows(const Shot& s, Then then) {
    if (!shows_title(s))
        return false;
    const int item = title_highlight(s);
    return then == Then::title_on_start  ? item == 0
           : then == Then::title_on_exit ? item == 1
                                         : item < 0;
}

void PrintTo(const TitleKeys& c, std::ostream* os) {
    *os << c.name;
}

class TitleSound : public ::testing::TestWithParam<TitleKeys> {};

TEST_P(TitleSound, OneBlipForEveryMoveAndChoice) {
    const TitleKeys& c = GetParam();
    const std::string data = copy_of_data();
    struct Cleanup {
        const std::string& dir;
        ~Cleanup() { std::filesystem::remove_all(dir); }
    } cleanup{data};
    ASSERT_EQ(system(("rm -f '" + data + "/xm/a.xm' '" + data + "/xm/b.xm'").c_str()), 0);
    GameSession game(data, std::string("title-sound-") + c.name);
    ASSERT_TRUE(game.launch()) << game.errors();
    Shot caption = watch_for(game, shows_caption, SOON);
    ASSERT_GT(caption.w, 0);
    struct Answered {
        double down, seen; // when the key went down, when its answer showed
    };
    std::vector<Answered> blip_keys;
    for (const Press& p : c.presses) {
        SCOPED_TRACE(p.key);
        const double down = wall_clock();
        const Shot seen = press_until(
            game, p.key, [&p](const Shot& s) { return shows(s, p.then); }, SOON, p.held_on);
        // Exit chosen ends the game two seconds later: a busy machine's
        // screenshots can miss the blink's fifths of a second, not the end.
        const bool ended = p.then == Then::blink && seen.w == 0 && !game.running();
        ASSERT_TRUE(seen.w > 0 || ended) << "the title did not answer";
        if (p.blips)
            blip_keys.push_back({down, ended ? wall_clock() : seen.time});
        sleep_for(TWO_TICKS); // the key up for a tick, so that the next is a fresh press
    }
    // Every case ends by choosing Exit, whose blink gives its blip time to
    // reach the sink before the game ends.
    EXPECT_EQ(game.wait_exit(SOON), 0) << game.errors();

    Heard heard(game);
    ASSERT_FALSE(heard.empty());
    const std::vector<Heard::Burst> blips = heard.bursts(caption.time, wall_clock(), 300);
    ASSERT_EQ(blips.size(), blip_keys.size());
    for (size_t k = 0; k < blips.size(); ++k) {
        // Heard after its key went down, and soon after the screen showed
        // the press taken: within a tick, and the sink's delay.
        const double late = blips[k].onset - blip_keys[k].down;
        const double after_seen = blips[k].onset - blip_keys[k].seen;
        printf("sound: blip %zu heard %.3f s after its key, %.3f s after the screen answered, %.3f "
               "s long, "
               "peak %d (%.1f dBFS)\n",
               k, late, after_seen, blips[k].length, blips[k].peak,
               20 * std::log10(blips[k].peak / 32768.0));
        EXPECT_GT(late, 0.0);
        EXPECT_LT(after_seen, 1.2);
        EXPECT_LT(blips[k].length, 0.2) << "a short blip";
    }
}

INSTANTIATE_TEST_SUITE_P(Title, TitleSound,
                         ::testing::Values(TitleKeys{"moves",
                                                     {{"click", Then::title_on_start, false},
                                                      {"Down", Then::title_on_exit, true},
                                                      {"Up", Then::title_on_start, true},
                                                      {"Down", Then::title_on_exit, true},
                                                      {"space", Then::blink, true}}},
                                           // Space ends the caption and is still held for two ticks
                                           // of the title: the title takes no press from it, so no
                                           // blip and no choice.
                                           TitleKeys{"held_over",
                                                     {{"space", Then::title_on_start, false, 2},
                                                      {"Down", Then::title_on_exit, true},
                                                      {"space", Then::blink, true}}}),
                         [](const ::testing::TestParamInfo<TitleKeys>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
