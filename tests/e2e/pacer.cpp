// Copies its standard input to a file no faster than a given number of bytes a
// second, so an ALSA file sink with a null slave plays in real time. Beside the
// file it writes "<file>.start": the wall-clock time of the first byte, in
// seconds, so what was heard can be lined up with what was seen.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: pacer OUT.raw BYTES_PER_SECOND\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "wb");
    if (!out)
        return 1;
    const double rate = atof(argv[2]);
    char chunk[4096];
    long long total = 0;
    auto start = std::chrono::steady_clock::now();
    for (;;) {
        ssize_t n = read(0, chunk, sizeof chunk);
        if (n <= 0)
            break;
        if (total == 0) {
            start = std::chrono::steady_clock::now();
            timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            std::string name = std::string(argv[1]) + ".start";
            if (FILE* f = fopen(name.c_str(), "w")) {
                fprintf(f, "%.3f\n", now.tv_sec + now.tv_nsec / 1e9);
                fclose(f);
            }
        }
        fwrite(chunk, 1, static_cast<size_t>(n), out);
        fflush(out);
        total += n;
        auto due = start + std::chrono::duration<double>(total / rate);
        std::this_thread::sleep_until(due);
    }
    fclose(out);
    return 0;
}
