// The game's music as the tests hear it: a module rendered offline through
// DUMB the way the game streams it, and a measure of how alike two pieces of
// sound are, by their spectra 50 ms at a time.
#pragma once

#include <dumb.h>

#include <complex>
#include <cstdint>
#include <vector>

constexpr int MUSIC_RATE = 11025;    // samples a second, as the game streams its music
constexpr float MUSIC_VOLUME = 0.2f; // the game's volume, a fifth of DUMB's full scale

struct Rendered {
    std::vector<int16_t> pcm; // interleaved stereo
    long frames = 0;
    int loops = 0; // times the module went back to its restart point
};
// `seconds` of the module from its beginning, stereo at MUSIC_RATE; it plays
// on past its end, as the game's does.
Rendered render_module(DUH* duh, double seconds, float volume = MUSIC_VOLUME);
// Both channels mixed to one.
std::vector<float> mono(const Rendered& r);

// In place, radix 2: the size must be a power of two.
void fft(std::vector<std::complex<double>>& a);

using Spectra = std::vector<std::vector<double>>;
// One unit-length magnitude spectrum (512 points, Hann window) per 50 ms of
// a one-channel signal at MUSIC_RATE; all zero where it is silent.
Spectra spectra(const std::vector<float>& signal);
// The mean likeness (dot product) of a[i] and b[i + lag] over every i where
// both exist; 1 is the same sound, 0 when they do not overlap.
double likeness_at(const Spectra& a, const Spectra& b, long lag);
