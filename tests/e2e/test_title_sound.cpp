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

// A key (or "click") held for a while, from the caption on, and whether the
// title answers it with a blip.
struct Press {
    const char* key;
    double seconds;
    bool blips;
};
struct TitleKeys {
    const char* name;
    std::vector<Press> presses;
};

void PrintTo(const TitleKeys& c, std::ostream* os) { *os << c.name; }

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
    Shot caption = watch_for(game, shows_caption, 5);
    ASSERT_GT(caption.w, 0);
    std::vector<double> blip_keys; // when the keys that blip went down
    for (const Press& p : c.presses) {
        if (p.blips)
            blip_keys.push_back(wall_clock());
        if (std::string(p.key) == "click")
            game.click(p.seconds);
        else
            game.hold(p.key, p.seconds);
        sleep_for(0.4);
    }
    // Every case ends by choosing Exit, whose blink gives its blip time to
    // reach the sink before the game ends.
    EXPECT_EQ(game.wait_exit(10), 0) << game.errors();

    Heard heard(game);
    ASSERT_FALSE(heard.empty());
    const std::vector<Heard::Burst> blips = heard.bursts(caption.time, wall_clock(), 300);
    ASSERT_EQ(blips.size(), blip_keys.size());
    for (size_t k = 0; k < blips.size(); ++k) {
        // Heard after its key went down: within a tick, and the sink's delay.
        const double late = blips[k].onset - blip_keys[k];
        printf("sound: blip %zu heard %.3f s after its key, %.3f s long, peak %d (%.1f dBFS)\n", k, late,
               blips[k].length, blips[k].peak, 20 * std::log10(blips[k].peak / 32768.0));
        EXPECT_GT(late, 0.0);
        EXPECT_LT(late, 1.2);
        EXPECT_LT(blips[k].length, 0.2) << "a short blip";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Title, TitleSound,
    ::testing::Values(
        TitleKeys{"moves",
                  {{"click", 0.4, false}, {"Down", 0.4, true}, {"Up", 0.4, true}, {"Down", 0.4, true},
                   {"space", 0.4, true}}},
        // Space ends the caption and is still held when the title begins:
        // the title takes no press from it, so no blip and no choice.
        TitleKeys{"held_over", {{"space", 1.6, false}, {"Down", 0.4, true}, {"space", 0.4, true}}}),
    [](const ::testing::TestParamInfo<TitleKeys>& info) { return std::string(info.param.name); });

} // namespace
