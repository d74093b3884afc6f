// The real executable's command line with no display at all: --help and
// --version answer, a wrong option is refused with the usage, and all of it
// before Allegro starts (an X connection would fail without DISPLAY).
#include "session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the game with `args` in an environment without DISPLAY (nor any X
// or Wayland socket to fall back on), from a folder without the game's data.
Ran run_without_display(const std::string& args) {
    char dir[] = "/tmp/charles-cli-XXXXXX";
    if (!mkdtemp(dir))
        return {};
    const std::string d = dir, out = d + "/out", err = d + "/err";
    const std::string command = "cd '" + d + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY '" +
                                CHARLES_EXE + "' " + args + " >'" + out + "' 2>'" + err + "'";
    Ran r;
    const int status = system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    std::system(("rm -rf '" + d + "'").c_str());
    return r;
}

std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(RealCommandLine, AnswersWithoutADisplay) {
    struct Case {
        const char* args;
        int status;
        const char* out_begins; // "" for nothing on stdout
        const char* err_line;   // "" for nothing on stderr
    } cases[] = {
        {"--help", 0, "Usage: charles [--window] [--scale N]", ""},
        {"--version", 0, "charles " CHARLES_VERSION "\n", ""},
        {"--bogus", 2, "", "charles: unknown option '--bogus'"},
        {"--window --scale 0", 2, "", "charles: --scale takes a whole number from 1 to 18, not '0'"},
        {"--scale", 2, "", "charles: --scale needs a number from 1 to 18"},
        // A good command line goes on to start the game, which finds no display.
        {"--window --scale 3", 1, "", "charles: cannot start: no display could be opened"},
    };
    for (const Case& c : cases) {
        const Ran r = run_without_display(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.out.rfind(c.out_begins, 0), 0u) << c.args << ": " << r.out;
        if (!*c.out_begins) {
            EXPECT_EQ(r.out, "") << c.args;
        }
        EXPECT_EQ(first_line(r.err).rfind(c.err_line, 0), 0u) << c.args << ": " << r.err;
        if (!*c.err_line) {
            EXPECT_EQ(r.err, "") << c.args;
        }
        if (c.status == 2) { // one line, then the usage
            EXPECT_EQ(r.err.substr(r.err.find('\n') + 1).rfind("Usage: charles", 0), 0u) << r.err;
        }
    }
}

} // namespace
