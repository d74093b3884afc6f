// How loud the game plays, measured where the player hears it: the sink of the
// real game. Each track near -23 LUFS (EBU R128, K-weighted), the loudest
// sample at least 1 dB under full scale, nothing clipped; and as loud as the
// module rendered here through DUMB, whose whole loops the music tests hold
// at -23 LUFS and within 1 LU of each other.
#include "drive.h"
#include "listen.h"
#include "look.h"
#include "session.h"
#include "sound_tools.h"

#include <gtest/gtest.h>

#include <aldumb.h>

#include <cstdio>
#include <string>

namespace {

// Long enough for each track to have played its quiet opening and some of its
// fuller middle: the title's intro, A and most of A2; the day's intro, A and
// half of B.
constexpr double LISTEN = 45;
constexpr double TARGET = -23, SPREAD = 3; // LUFS: -26 to -20
constexpr double MOST_PEAK = -1;           // dBFS
constexpr double AS_RENDERED = 1;          // LU between the game and the module

// The module's first `seconds`, from `skip` on, as DUMB renders it at the
// game's settings.
Loudness rendered(const char* file, double skip, double seconds, const std::string& scratch) {
    dumb_register_stdfiles();
    DUH* duh = dumb_load_xm_quick((std::string(CHARLES_DATA_DIR) + "/" + file).c_str());
    if (!duh)
        return {};
    const Rendered r = render_module(duh, seconds);
    unload_duh(duh);
    const auto first = static_cast<size_t>(skip * MUSIC_RATE);
    return loudness_of(r.pcm.data() + 2 * first, static_cast<size_t>(r.frames) - first, MUSIC_RATE,
                       scratch);
}

TEST(Loudness, BothTracksPlayNearMinus23LufsWithoutClipping) {
    GameSession game(CHARLES_DATA_DIR, "loudness");
    ASSERT_TRUE(game.launch()) << game.errors();
    const auto title_on_start = [](const Shot& s) {
        return shows_title(s) && title_highlight(s) == 0;
    };
    const auto chosen = [](const Shot& s) {
        return (shows_title(s) && title_highlight(s) < 0) || shows_black(s);
    };
    const Shot title = press_until(game, "space", title_on_start, SOON);
    ASSERT_GT(title.w, 0) << "no title after the caption";
    sleep_for(LISTEN);
    const double title_heard = wall_clock();
    ASSERT_GT(press_until(game, "space", chosen, SOON).w, 0) << "Start was not taken";
    const Shot day = watch_for(
        game, [](const Shot& s) { return read_day(s).bars; }, SOON);
    ASSERT_GT(day.w, 0) << "no day after Start";
    sleep_for(LISTEN);
    const double day_heard = wall_clock();
    leave_with_escape(game);

    Heard heard(game);
    ASSERT_FALSE(heard.empty()) << "the sink heard nothing";
    struct Track {
        const char* name;
        const char* file;
        double from, to;
    } tracks[] = {{"title", "xm/b.xm", title.time + 0.5, title_heard},
                  {"day", "xm/a.xm", day.time + 0.5, day_heard}};
    for (const Track& t : tracks) {
        SCOPED_TRACE(t.name);
        const std::string scratch = game.artifacts + "/" + t.name + ".raw";
        const Loudness in_game = heard.loudness(t.from, t.to, scratch);
        const Loudness module = rendered(t.file, 0.5, t.to - t.from + 0.5, scratch);
        ASSERT_TRUE(in_game.measured) << "no loudness for " << t.to - t.from << " s";
        ASSERT_TRUE(module.measured);
        printf("loudness: %s over %.1f s: %.1f LUFS integrated (the module rendered: %.1f), "
               "sample peak %.1f dBFS, %ld samples at full scale\n",
               t.name, t.to - t.from, in_game.integrated, module.integrated, in_game.peak,
               in_game.clipped);
        EXPECT_NEAR(in_game.integrated, TARGET, SPREAD);
        EXPECT_NEAR(in_game.integrated, module.integrated, AS_RENDERED)
            << "every voice at full volume: the game plays the module at its own level";
        EXPECT_LE(in_game.peak, MOST_PEAK);
        EXPECT_EQ(in_game.clipped, 0);
    }
}

} // namespace
