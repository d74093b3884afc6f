#include "listen.h"

#include <dumb.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>

namespace {

constexpr double SINK_RATE = 44100;
constexpr int MUSIC_RATE = 11025;
constexpr size_t FFT_SIZE = 512;
constexpr size_t HOP = MUSIC_RATE / 20; // 50 ms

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

// One magnitude spectrum of unit length per 50 ms (all zero where silent).
std::vector<std::vector<double>> spectra(const std::vector<float>& x) {
    std::vector<std::vector<double>> out;
    for (size_t s = 0; s + FFT_SIZE <= x.size(); s += HOP) {
        std::vector<std::complex<double>> a(FFT_SIZE);
        for (size_t i = 0; i < FFT_SIZE; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / FFT_SIZE);
            a[i] = hann * x[s + i];
        }
        fft(a);
        std::vector<double> mag(FFT_SIZE / 2);
        double norm = 0;
        for (size_t k = 0; k < mag.size(); ++k) {
            mag[k] = std::abs(a[k]);
            norm += mag[k] * mag[k];
        }
        for (double& m : mag)
            m = norm > 0 ? m / std::sqrt(norm) : 0;
        out.push_back(std::move(mag));
    }
    return out;
}

} // namespace

Heard::Heard(const GameSession& game) {
    start_ = game.sink_start();
    std::ifstream in(game.artifacts + "/sound.raw", std::ios::binary | std::ios::ate);
    if (start_ < 0 || !in)
        return;
    const auto bytes = static_cast<size_t>(in.tellg()) / 4 * 4;
    in.seekg(0);
    pcm_.resize(bytes / 2);
    in.read(reinterpret_cast<char*>(pcm_.data()), static_cast<std::streamsize>(bytes));
}

double Heard::end() const {
    return start_ + static_cast<double>(pcm_.size() / 2) / SINK_RATE;
}

long Heard::frame_at(double t) const {
    return std::lround((t - start_) * SINK_RATE);
}

double Heard::rms(double from, double to) const {
    const long first = frame_at(from), last = frame_at(to);
    if (first < 0 || last <= first || static_cast<size_t>(last) * 2 > pcm_.size())
        return -1;
    double sum = 0;
    for (size_t i = static_cast<size_t>(first) * 2; i < static_cast<size_t>(last) * 2; ++i)
        sum += static_cast<double>(pcm_[i]) * pcm_[i];
    return std::sqrt(sum / static_cast<double>(2 * (last - first))) / 32768.0;
}

Heard::Span Heard::longest_silence(double from, double to) const {
    const long step = static_cast<long>(SINK_RATE / 100);
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    Span best, run;
    bool in_run = false;
    for (long f = first; f + step <= last; f += step) {
        bool quiet = true;
        for (long i = 2 * f; i < 2 * (f + step) && quiet; ++i)
            quiet = std::abs(pcm_[static_cast<size_t>(i)]) <= 2;
        double t = start_ + static_cast<double>(f) / SINK_RATE;
        if (quiet) {
            if (!in_run)
                run.from = t;
            in_run = true;
            run.to = t + static_cast<double>(step) / SINK_RATE;
            if (run.length() > best.length())
                best = run;
        } else {
            in_run = false;
        }
    }
    return best;
}

std::vector<Heard::Burst> Heard::bursts(double from, double to, int threshold) const {
    std::vector<Burst> found;
    const long gap = static_cast<long>(SINK_RATE / 20);
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    long last_loud = -gap - 1;
    for (long f = first; f < last; ++f) {
        int level = std::max(std::abs(static_cast<int>(pcm_[static_cast<size_t>(2 * f)])),
                             std::abs(static_cast<int>(pcm_[static_cast<size_t>(2 * f + 1)])));
        if (level <= threshold)
            continue;
        double t = start_ + static_cast<double>(f) / SINK_RATE;
        if (f - last_loud > gap || found.empty())
            found.push_back({t, 0, 0});
        found.back().peak = std::max(found.back().peak, level);
        found.back().length = t - found.back().onset;
        last_loud = f;
    }
    return found;
}

std::vector<float> Heard::mono_11025(double from, double to) const {
    std::vector<float> out;
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    for (long f = first; f + 4 <= last; f += 4) {
        float sum = 0;
        for (long i = 2 * f; i < 2 * (f + 4); ++i)
            sum += pcm_[static_cast<size_t>(i)];
        out.push_back(sum / 8.0f);
    }
    return out;
}

std::vector<float> render_track(const std::string& xm_file, double seconds) {
    dumb_register_stdfiles();
    DUH* duh = dumb_load_xm_quick(xm_file.c_str());
    if (!duh)
        return {};
    const long want = static_cast<long>(seconds * MUSIC_RATE);
    std::vector<short> pcm(static_cast<size_t>(want) * 2);
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    long done = 0;
    while (done < want) {
        long got = duh_render(sr, 16, 0, 0.2f, 65536.0f / MUSIC_RATE, std::min(4096L, want - done),
                              pcm.data() + done * 2);
        if (got <= 0)
            break;
        done += got;
    }
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    std::vector<float> mono(static_cast<size_t>(done));
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (static_cast<float>(pcm[2 * i]) + pcm[2 * i + 1]) / 2.0f;
    return mono;
}

MusicMatch best_match(const std::vector<float>& heard, const std::vector<float>& reference,
                      double earliest, double latest) {
    const auto a = spectra(heard), b = spectra(reference);
    MusicMatch best;
    const double frame_seconds = static_cast<double>(HOP) / MUSIC_RATE;
    const long lo = std::max(0L, std::lround(earliest / frame_seconds));
    const long hi = std::lround(latest / frame_seconds);
    for (long lag = lo; lag <= hi; ++lag) {
        if (static_cast<size_t>(lag) + a.size() > b.size())
            break;
        double sum = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const auto& p = a[i];
            const auto& q = b[static_cast<size_t>(lag) + i];
            for (size_t k = 0; k < p.size(); ++k)
                sum += p[k] * q[k];
        }
        double mean = a.empty() ? 0 : sum / static_cast<double>(a.size());
        if (mean > best.likeness) {
            best.likeness = mean;
            best.position = static_cast<double>(lag) * frame_seconds;
        }
    }
    return best;
}
