/*
 * Reads the sink's recording of the game's sound and answers questions about stretches of it by
 * wall-clock time. The constructor loads sound.raw as interleaved 16-bit stereo and takes the
 * session's sink_start as the time of frame 0. From there, frame_at turns any time into the frame
 * index that rms, longest_silence, bursts, mono_11025 and loudness read from. loudness_of hands
 * samples to an ffmpeg ebur128 run and parses its summary. render_track and best_match compare a
 * heard stretch, brought down to 11025 Hz, with a module rendered through DUMB.
 */
#include "listen.h"
#include "sound_tools.h"

#include <dumb.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Frames a second in the recording; each frame is two shorts, left then right.
constexpr double SINK_RATE = 44100;
// One hop is one twentieth of a second of MUSIC_RATE audio.
constexpr size_t HOP = MUSIC_RATE / 20; // 50 ms: one spectrum

} // namespace

Heard::Heard(const GameSession& game) {
    start_ = game.sink_start();
    std::ifstream in(game.artifacts + "/sound.raw", std::ios::binary | std::ios::ate);
    // Without a sink start or a file, pcm_ stays empty, so empty() holds and every span lies
    // outside the recording.
    if (start_ < 0 || !in)
        return;
    // Rounded down to whole 4-byte frames, which drops a partly written last frame: 4103 bytes
    // read as 4100, that is 1025 frames.
    const auto bytes = static_cast<size_t>(in.tellg()) / 4 * 4;
    in.seekg(0);
    // Two bytes a short, so 4100 bytes fill 2050 shorts.
    pcm_.resize(bytes / 2);
    in.read(reinterpret_cast<char*>(pcm_.data()), static_cast<std::streamsize>(bytes));
}

double Heard::end() const {
    // pcm_ holds two shorts a frame, so its size halved is the frame count.
    return start_ + static_cast<double>(pcm_.size() / 2) / SINK_RATE;
}

long Heard::frame_at(double t) const {
    // Rounds to the nearest frame; a time before start_ gives a negative index.
    return std::lround((t - start_) * SINK_RATE);
}

double Heard::rms(double from, double to) const {
    const long first = frame_at(from), last = frame_at(to);
    // -1 when the span starts before the recording, is empty or reversed, or runs past its end.
    if (first < 0 || last <= first || static_cast<size_t>(last) * 2 > pcm_.size())
        return -1;
    double sum = 0;
    for (size_t i = static_cast<size_t>(first) * 2; i < static_cast<size_t>(last) * 2; ++i)
        sum += static_cast<double>(pcm_[i]) * pcm_[i];
    // The root of the mean square over both channels' 2*(last-first) samples, divided by 32768, so
    // a full-scale square wave gives 1.
    return std::sqrt(sum / static_cast<double>(2 * (last - first))) / 32768.0;
}

Heard::Span Heard::longest_silence(double from, double to) const {
    // Windows of 441 frames, 10 ms each.
    const long step = static_cast<long>(SINK_RATE / 100);
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    Span best, run;
    bool in_run = false;
    // A window is quiet only if every sample of both channels is within ±2. A trailing window
    // shorter than step is left out.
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
            // best follows the run while it grows, so a run still open at `to` counts; of equal
            // runs the earlier is kept.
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
    // 2205 frames, 50 ms.
    const long gap = static_cast<long>(SINK_RATE / 20);
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    // Starts more than a gap before any frame, so the first loud frame always opens a burst.
    long last_loud = -gap - 1;
    for (long f = first; f < last; ++f) {
        int level = std::max(std::abs(static_cast<int>(pcm_[static_cast<size_t>(2 * f)])),
                             std::abs(static_cast<int>(pcm_[static_cast<size_t>(2 * f + 1)])));
        if (level <= threshold)
            continue;
        double t = start_ + static_cast<double>(f) / SINK_RATE;
        // A loud frame more than gap frames after the last loud one opens a new burst: loud frames
        // at 0 and 2000 make one burst, at 0 and 2300 two.
        if (f - last_loud > gap || found.empty())
            found.push_back({t, 0, 0});
        found.back().peak = std::max(found.back().peak, level);
        // Length runs from the onset to the latest loud frame, so a single loud frame has length
        // 0.
        found.back().length = t - found.back().onset;
        last_loud = f;
    }
    return found;
}

std::vector<float> Heard::mono_11025(double from, double to) const {
    std::vector<float> out;
    long first = std::max(0L, frame_at(from));
    long last = std::min(static_cast<long>(pcm_.size() / 2), frame_at(to));
    // Four frames at 44100 make one at 11025. Their eight samples are averaged, which mixes the
    // channels too, and a tail of fewer than four frames is dropped.
    for (long f = first; f + 4 <= last; f += 4) {
        float sum = 0;
        for (long i = 2 * f; i < 2 * (f + 4); ++i)
            sum += pcm_[static_cast<size_t>(i)];
        out.push_back(sum / 8.0f);
    }
    return out;
}

Loudness loudness_of(const short* stereo, size_t frames, int rate, const std::string& scratch) {
    Loudness out;
    if (!frames)
        return out;
    int top = 0;
    for (size_t i = 0; i < 2 * frames; ++i) {
        top = std::max(top, std::abs(static_cast<int>(stereo[i])));
        // Counts samples at 32767, -32767 or -32768.
        out.clipped += stereo[i] >= 32767 || stereo[i] <= -32767;
    }
    // dBFS of the highest absolute sample, so 16384 gives about -6.02; all-zero input gives -200
    // instead of the log of zero.
    out.peak = top ? 20 * std::log10(top / 32768.0) : -200;
    // Raw s16le frames for ffmpeg to read with the matching -ar and -ac 2.
    std::ofstream(scratch, std::ios::binary)
        .write(reinterpret_cast<const char*>(stereo), static_cast<std::streamsize>(4 * frames));
    const std::string command = "ffmpeg -nostats -hide_banner -f s16le -ar " +
                                std::to_string(rate) + " -ac 2 -i '" + scratch +
                                "' -af ebur128 -f null - 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return out;
    // The summary comes last; its "I:" line is the integrated loudness (the
    // running lines carry "M:" too).
    char line[512];
    while (fgets(line, sizeof line, p)) {
        const char* at = std::strstr(line, " I:");
        // Only the summary's integrated line has " I:" and LUFS without "M:". Any later match
        // would overwrite, so the last one wins.
        if (at && std::strstr(line, "LUFS") && !std::strstr(line, "M:"))
            out.measured = std::sscanf(at + 3, "%lf", &out.integrated) == 1;
    }
    pclose(p);
    return out;
}

Loudness Heard::loudness(double from, double to, const std::string& scratch) const {
    const long first = frame_at(from), last = frame_at(to);
    if (first < 0 || last <= first || static_cast<size_t>(last) * 2 > pcm_.size())
        return {};
    // The span starts 2*first shorts into pcm_, checked in range above.
    return loudness_of(pcm_.data() + 2 * first, static_cast<size_t>(last - first),
                       static_cast<int>(SINK_RATE), scratch);
}

std::vector<float> render_track(const std::string& xm_file, double seconds) {
    // Registers DUMB's plain-file loaders, which dumb_load_xm_quick needs in order to open a path.
    dumb_register_stdfiles();
    DUH* duh = dumb_load_xm_quick(xm_file.c_str());
    if (!duh)
        return {};
    // Copies the mono result before the module is unloaded.
    const std::vector<float> out = mono(render_module(duh, seconds));
    unload_duh(duh);
    return out;
}

MusicMatch best_match(const std::vector<float>& heard, const std::vector<float>& reference,
                      double earliest, double latest) {
    const Spectra a = spectra(heard), b = spectra(reference);
    MusicMatch best;
    const double frame_seconds = static_cast<double>(HOP) / MUSIC_RATE;
    // Times become lags of 50 ms hops: 2.0 to 3.0 s gives lags 40 to 60.
    const long lo = std::max(0L, std::lround(earliest / frame_seconds));
    const long hi = std::lround(latest / frame_seconds);
    for (long lag = lo; lag <= hi; ++lag) {
        // Stops at the first lag where the heard spectra would run past the end of the reference.
        if (static_cast<size_t>(lag) + a.size() > b.size())
            break;
        const double mean = likeness_at(a, b, lag);
        // A strict comparison keeps the earliest of equal lags; if no likeness is above 0,
        // position stays 0.
        if (mean > best.likeness) {
            best.likeness = mean;
            best.position = static_cast<double>(lag) * frame_seconds;
        }
    }
    return best;
}
