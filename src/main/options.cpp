// What the command line asks of the game. It is read before Allegro starts, so
// that --help, --version and a mistyped option answer at once, with or
// without a display.
#include "main/options.h"

#include "frame/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef CHARLES_VERSION
// The version --version prints when the build defines none.
#define CHARLES_VERSION "unknown"
#endif

namespace {

// Ends with a newline, so refuse can print it straight after its own line, and --help prints it as
// it stands.
const char* const USAGE =
    "Usage: charles [--window] [--scale N]\n"
    "       charles --help | --version\n"
    "\n"
    "Charles has just moved into a care home. Keep him fed, rested, clean and in\n"
    "company for as long as you can; one by one, his needs slip out of reach, and\n"
    "the nurse, the doctor and his daughter tell the rest.\n"
    "\n"
    "  --window     start in a window instead of full screen\n"
    "  --scale N    enlarge the window's 160x120 picture N times, N from 1 to 18\n"
    "               (default: the largest that fits the desktop)\n"
    "  -h, --help   show this help and leave\n"
    "  --version    show the version and leave\n"
    "\n"
    "In the game: arrows to move, Space or Enter to choose, Escape to go back,\n"
    "Alt+Enter to switch between full screen and a window. A gamepad plays too.\n"
    "See charles(6).\n";

// A whole number from 1 to MAX_WINDOW_SCALE, written in plain decimal digits.
bool read_scale(const char* text, int& scale) {
    // An empty value, as from "--scale=", is refused rather than read as zero.
    if (!*text)
        return false;
    // Digits only: a sign, a space or a hex prefix is refused, so "+3" and " 3" fail though strtol
    // would take them.
    for (const char* c = text; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    const long n = strtol(text, nullptr, 10); // LONG_MAX when too long to hold
    // Leading zeros pass ("007" gives 7); any longer number is out of range here, whatever its
    // length.
    if (n < 1 || n > MAX_WINDOW_SCALE)
        return false;
    scale = static_cast<int>(n);
    return true;
}

int refuse(FILE* err, const std::string& why) {
    fprintf(err, "charles: %s\n%s", why.c_str(), USAGE);
    // Status 2 marks a command-line mistake; main returns it as the exit status.
    return 2;
}

} // namespace

int read_command_line(int argc, char** argv, Options& options, FILE* out, FILE* err) {
    bool want_window = false;
    int scale = 0;
    // Arguments are taken in order, and the first help, version or mistake ends the reading:
    // "--window --help" prints the usage, while "--bogus --help" is refused.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            fputs(USAGE, out);
            return 0;
        }
        if (arg == "--version") {
            fprintf(out, "charles %s\n", CHARLES_VERSION);
            return 0;
        }
        if (arg == "--window") {
            want_window = true;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            const char* value = nullptr;
            if (arg == "--scale") {
                if (i + 1 >= argc)
                    return refuse(err, "--scale needs a number from 1 to " +
                                           std::to_string(MAX_WINDOW_SCALE));
                // The next argument becomes the value even when it looks like an option: "--scale
                // --window" is refused as not a number.
                value = argv[++i];
            } else {
                value = argv[i] + strlen("--scale=");
            }
            if (!read_scale(value, scale))
                return refuse(err, "--scale takes a whole number from 1 to " +
                                       std::to_string(MAX_WINDOW_SCALE) + ", not '" + value + "'");
        } else if (arg.rfind("-", 0) == 0) {
            return refuse(err, "unknown option '" + arg + "'");
        } else {
            return refuse(err, "unexpected argument '" + arg + "'");
        }
    }
    // Options are written only once the whole line has been read, so a refused line leaves them as
    // they were.
    options.start_windowed = want_window;
    options.window_scale = scale;
    return -1;
}
