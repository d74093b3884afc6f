// What the game played, as the ALSA sink recorded it (signed 16-bit stereo at
// 44100 Hz, paced to real time), lined up with the wall clock the screenshots
// carry; and which of the game's two pieces it was, by likeness of spectra
// with the modules rendered here through DUMB as the game streams them.
#pragma once

#include "session.h"

#include <string>
#include <vector>

// Loudness as EBU R128 has it (K-weighted and gated, by ffmpeg's ebur128
// filter), the highest sample of either channel, and how many samples sit at
// full scale. `measured` is false when there was nothing to measure or
// ffmpeg gave no figure.
struct Loudness {
    bool measured = false;
    double integrated = 0; // LUFS
    double peak = 0;       // dBFS
    long clipped = 0;      // samples at +-32767 or beyond
};
// Of interleaved stereo at `rate`; `scratch` is a file it may write.
Loudness loudness_of(const short* stereo, size_t frames, int rate, const std::string& scratch);

class Heard {
public:
    // Reads what the sink has written so far.
    explicit Heard(const GameSession& game);

    bool empty() const { return pcm_.empty(); }
    double start() const { return start_; } // wall clock of the first frame
    double end() const;                     // wall clock after the last frame

    // RMS of both channels over [from, to], in units of full scale; -1 when the
    // recording does not cover the span.
    double rms(double from, double to) const;

    struct Span {
        double from = 0, to = 0;
        double length() const { return to - from; }
    };
    // The longest run of exact silence (every sample within +-2) in [from, to],
    // in steps of 10 ms.
    Span longest_silence(double from, double to) const;

    // Short sounds standing out of silence: the onset and the peak of each
    // stretch whose samples pass `threshold`, stretches at least 50 ms apart.
    struct Burst {
        double onset;
        double length;
        int peak;
    };
    std::vector<Burst> bursts(double from, double to, int threshold) const;

    // Both channels mixed to one and brought down to the 11025 Hz the game
    // streams its music at.
    std::vector<float> mono_11025(double from, double to) const;

    // The loudness of [from, to] (below); `scratch` is a file it may write.
    Loudness loudness(double from, double to, const std::string& scratch) const;

private:
    long frame_at(double t) const;
    std::vector<short> pcm_; // interleaved stereo
    double start_ = -1;
};

// The module as the game streams it (volume 0.2, 11025 Hz), mixed to one
// channel, `seconds` long from its beginning; it plays on past its end as the
// game's does.
std::vector<float> render_track(const std::string& xm_file, double seconds);

struct MusicMatch {
    double likeness = 0; // 1 is the same music
    double position = 0; // seconds into the reference where the heard stretch fits best
};
// Where in `reference` (11025 Hz) the `heard` stretch fits best, trying every
// position from `earliest` to `latest` seconds in steps of 50 ms: the mean
// likeness of their spectra, 50 ms at a time.
MusicMatch best_match(const std::vector<float>& heard, const std::vector<float>& reference,
                      double earliest, double latest);
