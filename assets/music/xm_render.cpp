// Renders an XM module through DUMB, the way the game plays it, into a
// 16-bit stereo WAV file: for looking at the music (pictures, levels, the loop
// seam) without a sound card.
//
//   xm_render MODULE OUT.wav [seconds] [rate] [volume]
//
// seconds defaults to twice the module's length (so the loop is heard),
// rate to 11025 Hz and volume to 0.2, the game's settings. Prints the
// module's length in seconds and how often it looped.
#include <dumb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int loops = 0;

int count_loop(void*) {
    ++loops;
    return 0; // go on playing
}

void put16(std::FILE* f, unsigned v) {
    std::fputc(static_cast<int>(v & 0xFF), f);
    std::fputc(static_cast<int>((v >> 8) & 0xFF), f);
}

void put32(std::FILE* f, unsigned long v) {
    put16(f, static_cast<unsigned>(v & 0xFFFF));
    put16(f, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MODULE OUT.wav [seconds] [rate] [volume]\n", argv[0]);
        return 2;
    }
    dumb_register_stdfiles();
    DUH* duh = dumb_load_xm(argv[1]);
    if (!duh) {
        std::fprintf(stderr, "%s: DUMB cannot load %s\n", argv[0], argv[1]);
        return 1;
    }
    const double length = duh_get_length(duh) / 65536.0;
    const double seconds = argc > 3 ? std::atof(argv[3]) : 2.0 * length;
    const int rate = argc > 4 ? std::atoi(argv[4]) : 11025;
    const float volume = argc > 5 ? static_cast<float>(std::atof(argv[5])) : 0.2f;

    DUH_SIGRENDERER* sr = duh_start_sigrenderer(duh, 0, 2, 0);
    dumb_it_set_loop_callback(duh_get_it_sigrenderer(sr), &count_loop, nullptr);
    const long frames = static_cast<long>(seconds * rate);
    std::vector<int16_t> pcm(static_cast<size_t>(frames) * 2);
    long done = 0;
    while (done < frames) {
        long chunk = frames - done < 4096 ? frames - done : 4096;
        long got = duh_render(sr, 16, 0, volume, 65536.0f / static_cast<float>(rate), chunk,
                              pcm.data() + done * 2);
        if (got <= 0)
            break;
        done += got;
    }
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    dumb_exit();

    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    const unsigned long bytes = static_cast<unsigned long>(done) * 4;
    std::fwrite("RIFF", 1, 4, f);
    put32(f, 36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(f, 16);
    put16(f, 1);
    put16(f, 2);
    put32(f, static_cast<unsigned long>(rate));
    put32(f, static_cast<unsigned long>(rate) * 4);
    put16(f, 4);
    put16(f, 16);
    std::fwrite("data", 1, 4, f);
    put32(f, bytes);
    for (long i = 0; i < done * 2; ++i)
        put16(f, static_cast<unsigned>(static_cast<uint16_t>(pcm[static_cast<size_t>(i)])));
    std::fclose(f);
    std::printf("length %.3f s, rendered %.3f s, looped %d\n", length,
                static_cast<double>(done) / rate, loops);
    return 0;
}
