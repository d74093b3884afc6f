/*
 * Renders a DUMB module to 16-bit stereo PCM and compares sounds by their spectra. mono() mixes a
 * render down, spectra() windows it and runs fft() on each frame, and likeness_at() averages the
 * dot products of those unit-length frames at a given offset.
 */
#include "sound_tools.h"

#include <algorithm>
#include <cmath>

namespace {

// DUMB's loop callback counts each return to the restart point in the int it is given.
int count_loop(void* data) {
    ++*static_cast<int*>(data);
    return 0; // keep playing, as the game does
}

} // namespace

Rendered render_module(DUH* duh, double seconds, float volume) {
    Rendered r;
    // The frame count is truncated: 2.5 seconds gives 27562 frames, and the buffer holds twice
    // that for the two channels.
    const long want = static_cast<long>(seconds * MUSIC_RATE);
    r.pcm.assign(static_cast<size_t>(want) * 2, 0);
    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(sr), &count_loop, &r.loops);
    while (r.frames < want) {
        // Renders in chunks of at most 4096 frames, each written after the frames already
        // rendered; if a render returns nothing the loop ends early and the buffer is cut to the
        // frames received.
        const long chunk = std::min(4096L, want - r.frames);
        // A delta of 65536 / MUSIC_RATE advances DUMB's 65536-per-second clock by one output frame
        // per sample.
        const long got = duh_render(sr, 16, 0, volume, 65536.0f / MUSIC_RATE, chunk,
                                    r.pcm.data() + r.frames * 2);
        if (got <= 0)
            break;
        r.frames += got;
    }
    duh_end_sigrenderer(sr);
    r.pcm.resize(static_cast<size_t>(r.frames) * 2);
    return r;
}

std::vector<float> mono(const Rendered& r) {
    std::vector<float> out(static_cast<size_t>(r.frames));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (static_cast<float>(r.pcm[2 * i]) + r.pcm[2 * i + 1]) / 2.0f;
    return out;
}

void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal permutation: j steps through the bit-reversed counterpart of each i, and each
    // pair is swapped only once, when i < j.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Butterfly stages of length 2, 4 and so on up to n, each with the twiddle factor
    // e^(-2πi/len).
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

Spectra spectra(const std::vector<float>& x) {
    // The hop is 11025 / 20 = 551 samples, so successive 512-sample windows leave 39 samples
    // unread between them; a signal shorter than 512 samples gives no spectra.
    constexpr size_t size = 512, hop = MUSIC_RATE / 20;
    Spectra out;
    for (size_t s = 0; s + size <= x.size(); s += hop) {
        std::vector<std::complex<double>> a(size);
        for (size_t i = 0; i < size; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / size);
            a[i] = hann * x[s + i];
        }
        fft(a);
        // Only the first 256 bins are kept; a real signal's upper half mirrors them.
        std::vector<double> mag(size / 2);
        double norm = 0;
        for (size_t k = 0; k < mag.size(); ++k) {
            mag[k] = std::abs(a[k]);
            norm += mag[k] * mag[k];
        }
        // Each frame is scaled to unit length, so its dot product with itself is 1; a silent frame
        // stays all zero.
        for (double& m : mag)
            m = norm > 0 ? m / std::sqrt(norm) : 0;
        out.push_back(std::move(mag));
    }
    return out;
}

double likeness_at(const Spectra& a, const Spectra& b, long lag) {
    double sum = 0;
    long n = 0;
    // The lag shifts b against a, so lag 2 pairs a[0] with b[2]; pairs out of range are skipped,
    // and the mean is taken over the pairs actually used.
    for (long i = 0; i < static_cast<long>(a.size()); ++i) {
        const long j = i + lag;
        if (j < 0 || j >= static_cast<long>(b.size()))
            continue;
        const auto& p = a[static_cast<size_t>(i)];
        const auto& q = b[static_cast<size_t>(j)];
        double dot = 0;
        for (size_t k = 0; k < p.size(); ++k)
            dot += p[k] * q[k];
        sum += dot;
        ++n;
    }
    return n ? sum / static_cast<double>(n) : 0;
}
