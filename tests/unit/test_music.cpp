// The game's music and blip as the game's libraries see them: DUMB loads and
// renders both modules at the game's settings (stereo, 11025 Hz, volume 0.2),
// Allegro loads the blip. Files are read from data/, the working directory.
#include "headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int RATE = 11025;
constexpr float GAME_VOLUME = 0.2f;

struct Track {
    const char* file;
    double min_seconds; // music before it repeats
};

// The day plays for minutes on end: two and a half of them before it repeats.
const Track TRACKS[] = {{"xm/a.xm", 150.0}, {"xm/b.xm", 45.0}};

void PrintTo(const Track& t, std::ostream* os) { *os << t.file; }

int loop_count(void* data) {
    ++*static_cast<int*>(data);
    return 0; // keep playing, as the game does
}

struct Render {
    std::vector<int16_t> pcm; // interleaved stereo
    long frames = 0;
    int loops = 0;
};

// Renders `seconds` of the module as the game streams it.
Render render(DUH* duh, double seconds, float volume) {
    Render r;
    const long want = static_cast<long>(seconds * RATE);
    r.pcm.assign(static_cast<size_t>(want) * 2, 0);
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(sr), &loop_count, &r.loops);
    while (r.frames < want) {
        const long chunk = want - r.frames < 4096 ? want - r.frames : 4096;
        const long got = duh_render(sr, 16, 0, volume, 65536.0f / RATE, chunk,
                                    r.pcm.data() + r.frames * 2);
        if (got <= 0)
            break;
        r.frames += got;
    }
    duh_end_sigrenderer(sr);
    return r;
}

DUH* load_full(const char* file) {
    dumb_register_stdfiles();
    return dumb_load_xm(file);
}

double length_seconds(DUH* duh) { return duh_get_length(duh) / 65536.0; }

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

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
        for (size_t s = 0; s < n; s += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = a[s + k], v = a[s + k + len / 2] * wk;
                a[s + k] = u + v;
                a[s + k + len / 2] = u - v;
            }
        }
    }
}

// One unit-length magnitude spectrum per 50 ms: what sounds when.
std::vector<std::vector<double>> spectra(const Render& r) {
    const size_t size = 512, hop = RATE / 20;
    std::vector<std::vector<double>> out;
    for (size_t s = 0; s + size <= static_cast<size_t>(r.frames); s += hop) {
        std::vector<std::complex<double>> a(size);
        for (size_t i = 0; i < size; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / size);
            a[i] = hann * (r.pcm[2 * (s + i)] + r.pcm[2 * (s + i) + 1]);
        }
        fft(a);
        std::vector<double> mag(size / 2);
        double norm = 0;
        for (size_t k = 0; k < size / 2; ++k) {
            mag[k] = std::abs(a[k]);
            norm += mag[k] * mag[k];
        }
        for (double& m : mag)
            m /= std::sqrt(norm) + 1e-12;
        out.push_back(mag);
    }
    return out;
}

// How alike two renders are: the mean likeness of their spectra frame by
// frame, at the best offset within +-3 s. 1 is the same music.
double likeness(const Render& x, const Render& y) {
    const auto a = spectra(x), b = spectra(y);
    const long frames = static_cast<long>(std::min(a.size(), b.size())), lags = 60;
    double best = 0;
    for (long lag = -lags; lag <= lags; ++lag) {
        double sum = 0;
        long n = 0;
        for (long i = 0; i < frames; ++i) {
            if (i + lag < 0 || i + lag >= frames)
                continue;
            const auto& p = a[static_cast<size_t>(i)];
            const auto& q = b[static_cast<size_t>(i + lag)];
            double dot = 0;
            for (size_t k = 0; k < p.size(); ++k)
                dot += p[k] * q[k];
            sum += dot;
            ++n;
        }
        best = std::max(best, sum / static_cast<double>(n));
    }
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

TEST_P(MusicTrack, NeverReachesFullScaleEvenAtFullVolume) {
    DUH* duh = load_full(GetParam().file);
    ASSERT_NE(duh, nullptr);
    const Render r = render(duh, 2 * length_seconds(duh), 1.0f);
    unload_duh(duh);
    EXPECT_LT(largest_sample(r), 32767);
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
