// The game's music and blip as the game's libraries see them: DUMB loads and
// renders both modules at the game's settings (stereo, 11025 Hz, volume 0.2),
// Allegro loads the blip. Files are read from data/, the working directory.
#include "headless.h"
#include "sound_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int RATE = MUSIC_RATE;
constexpr float GAME_VOLUME = MUSIC_VOLUME;

struct Track {
    const char* file;
    double min_seconds; // music before it repeats
};

// The day plays for minutes on end: seven and a quarter of them, after its
// intro, before it repeats (its second pass plays the first on other voices).
const Track TRACKS[] = {{"xm/a.xm", 440.0}, {"xm/b.xm", 45.0}};

void PrintTo(const Track& t, std::ostream* os) {
    *os << t.file;
}

using Render = Rendered;
Render render(DUH* duh, double seconds, float volume) {
    return render_module(duh, seconds, volume);
}

DUH* load_full(const char* file) {
    dumb_register_stdfiles();
    return dumb_load_xm(file);
}

double length_seconds(DUH* duh) {
    return duh_get_length(duh) / 65536.0;
}

// Longest run of 10 ms windows whose peak stays at or under -60 dBFS.
double longest_silence(const Render& r) {
    const long win = RATE / 100;
    long run = 0, best = 0;
    for (long w = 0; w + win <= r.frames; w += win) {
        int peak = 0;
        for (long i = 2 * w; i < 2 * (w + win); ++i)
            peak = std::max(peak, std::abs(static_cast<int>(r.pcm[static_cast<size_t>(i)])));
        run = peak <= 32 ? run + 1 : 0;
        best = std::max(best, run);
    }
    return static_cast<double>(best * win) / RATE;
}

int largest_sample(const Render& r) {
    int peak = 0;
    for (int16_t v : r.pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// How alike two renders are: the mean likeness of their spectra frame by
// frame, at the best offset within +-3 s. 1 is the same music.
double likeness(const Render& x, const Render& y) {
    const Spectra a = spectra(mono(x)), b = spectra(mono(y));
    double best = 0;
    for (long lag = -60; lag <= 60; ++lag)
        best = std::max(best, likeness_at(a, b, lag));
    return best;
}

class MusicTrack : public ::testing::TestWithParam<Track> {};

TEST_P(MusicTrack, LoadsWithBothLoadersAndLastsLongEnough) {
    dumb_register_stdfiles();
    DUH* quick = dumb_load_xm_quick(GetParam().file);
    ASSERT_NE(quick, nullptr) << "the game's loader refuses " << GetParam().file;
    unload_duh(quick);
    DUH* full = load_full(GetParam().file);
    ASSERT_NE(full, nullptr);
    EXPECT_GE(duh_get_length(full), static_cast<long>(GetParam().min_seconds * 65536));
    unload_duh(full);
}

TEST_P(MusicTrack, PlaysOnPastItsEndAndIsNeverSilentForLong) {
    DUH* duh = load_full(GetParam().file);
    ASSERT_NE(duh, nullptr);
    const double seconds = 2 * length_seconds(duh);
    const Render r = render(duh, seconds, GAME_VOLUME);
    unload_duh(duh);
    EXPECT_EQ(r.frames, static_cast<long>(seconds * RATE)) << "the module stopped at its end";
    EXPECT_GE(r.loops, 1);
    EXPECT_LE(longest_silence(r), 2.0);
}

// The game plays every voice at full volume, so what DUMB renders at the
// game's volume is what the player hears: at least 1 dB under full scale.
TEST_P(MusicTrack, KeepsADecibelOfHeadroomAtTheGamesVolume) {
    DUH* duh = load_full(GetParam().file);
    ASSERT_NE(duh, nullptr);
    const Render r = render(duh, 2 * length_seconds(duh), GAME_VOLUME);
    unload_duh(duh);
    EXPECT_LE(largest_sample(r), 29204) << "-1 dBFS";
    EXPECT_GT(largest_sample(r), 32767 / 10) << "suspiciously quiet";
}

INSTANTIATE_TEST_SUITE_P(Tracks, MusicTrack, ::testing::ValuesIn(TRACKS),
                         [](const ::testing::TestParamInfo<Track>& info) {
                             return std::string(info.param.file[3] == 'a' ? "Day" : "Title");
                         });

TEST(Music, TheTwoTracksAreNotTheSameMusic) {
    DUH* day = load_full("xm/a.xm");
    DUH* title = load_full("xm/b.xm");
    ASSERT_NE(day, nullptr);
    ASSERT_NE(title, nullptr);
    const Render a = render(day, 20.0, GAME_VOLUME), b = render(title, 20.0, GAME_VOLUME);
    // The measure itself: a track against itself a second later is the same music.
    Render later = a;
    later.pcm.erase(later.pcm.begin(), later.pcm.begin() + 2 * RATE);
    later.frames -= RATE;
    EXPECT_GT(likeness(later, a), 0.95);
    EXPECT_LT(likeness(a, b), 0.8);
    unload_duh(day);
    unload_duh(title);
}

TEST(Blip, LoadsShortAndStartsAndEndsAtZero) {
    headless_allegro();
    SAMPLE* blip = load_sample("wav/blip.wav");
    ASSERT_NE(blip, nullptr);
    EXPECT_EQ(blip->bits, 16);
    EXPECT_EQ(blip->stereo, 0);
    ASSERT_GT(blip->len, 0UL);
    EXPECT_LE(blip->len * 1000UL, 150UL * static_cast<unsigned long>(blip->freq));
    // Allegro keeps 16-bit samples unsigned: silence is 0x8000.
    const auto* data = static_cast<const uint16_t*>(blip->data);
    EXPECT_EQ(data[0], 0x8000);
    EXPECT_EQ(data[blip->len - 1], 0x8000);
    int peak = 0;
    for (unsigned long i = 0; i < blip->len; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(data[i]) - 0x8000));
    EXPECT_GT(peak, 1000) << "a blip nobody hears";
    EXPECT_LT(peak, 32767);
    destroy_sample(blip);
}

} // namespace
