// The command line: what each list of arguments starts, prints and returns.
#include "main/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Rewinds first, because writing leaves the file position at the end of the output, then reads
// every byte up to EOF.
std::string contents(FILE* f) {
    std::string s;
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;)
        s += static_cast<char>(c);
    return s;
}

// With no newline, find returns npos and substr keeps the whole string, so output without a
// newline still compares.
std::string first_line(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

struct Case {
    // argv[0], "charles", is added by the test loop.
    std::vector<const char*> args; // after the program's name
    int status;                    // -1: the game starts
    bool windowed;
    int scale;
    const char* out_begins; // what stdout begins with ("" for nothing at all)
    const char* err_line;   // stderr's first line ("" for nothing at all)
};

TEST(CommandLine, EachArgumentListHasItsOutcome) {
    const std::string usage = "Usage: charles [--window] [--scale N]";
    const std::string version = std::string("charles ") + CHARLES_VERSION + "\n";
    // These cases show that the last --scale wins, that "--scale=N" acts like "--scale N", that
    // "05" is read as 5, and that a help request returns 0 with both options at their defaults
    // even after --window.
    const std::vector<Case> cases = {
        {{}, -1, false, 0, "", ""},
        {{"--window"}, -1, true, 0, "", ""},
        {{"--scale", "1"}, -1, false, 1, "", ""},
        {{"--scale", "18"}, -1, false, 18, "", ""},
        {{"--scale=7", "--window"}, -1, true, 7, "", ""},
        {{"--window", "--scale", "2", "--scale", "3"}, -1, true, 3, "", ""},
        {{"--help"}, 0, false, 0, "Usage: charles", ""},
        {{"-h"}, 0, false, 0, "Usage: charles", ""},
        {{"--version"}, 0, false, 0, "charles ", ""},
        {{"--window", "--help"}, 0, false, 0, "Usage: charles", ""},
        {{"--scale", "0"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not '0'"},
        {{"--scale", "19"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not '19'"},
        {{"--scale", "-3"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not '-3'"},
        {{"--scale", "3x"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not '3x'"},
        {{"--scale", " 3"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not ' 3'"},
        {{"--scale", "05"}, -1, false, 5, "", ""},
        {{"--scale", "99999999999999999999"},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not '99999999999999999999'"},
        {{"--scale="},
         2,
         false,
         0,
         "",
         "charles: --scale takes a whole number from 1 to 18, not ''"},
        {{"--scale"}, 2, false, 0, "", "charles: --scale needs a number from 1 to 18"},
        {{"--window", "--fullscreen"}, 2, false, 0, "", "charles: unknown option '--fullscreen'"},
        {{"--window=yes"}, 2, false, 0, "", "charles: unknown option '--window=yes'"},
        {{"-w"}, 2, false, 0, "", "charles: unknown option '-w'"},
        {{"save.dat"}, 2, false, 0, "", "charles: unexpected argument 'save.dat'"},
    };
    for (const Case& c : cases) {
        // argv ends in a null pointer as main's does, and argc leaves that entry out; name joins
        // the arguments to label each failure.
        std::vector<char*> argv = {const_cast<char*>("charles")};
        std::string name = "charles";
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
            name += std::string(" ") + a;
        }
        argv.push_back(nullptr);
        Options options;
        // Temporary files stand in for stdout and stderr so that each case's output can be read
        // back whole.
        FILE* out = tmpfile();
        FILE* err = tmpfile();
        ASSERT_TRUE(out && err);
        const int status =
            read_command_line(static_cast<int>(argv.size()) - 1, argv.data(), options, out, err);
        const std::string said = contents(out), complained = contents(err);
        fclose(out);
        fclose(err);

        EXPECT_EQ(status, c.status) << name;
        EXPECT_EQ(options.start_windowed, c.windowed) << name;
        EXPECT_EQ(options.window_scale, c.scale) << name;
        // rfind from position 0 can match only at the start, so this is a prefix test; an empty
        // prefix always matches, hence the exact empty check that follows.
        EXPECT_EQ(said.rfind(c.out_begins, 0), 0u) << name << ": " << said;
        if (!*c.out_begins) {
            EXPECT_EQ(said, "") << name;
        }
        EXPECT_EQ(first_line(complained), c.err_line) << name;
        // For status 2, the text after stderr's first line must begin with the usage line.
        if (c.status == 2) { // the one line, then the usage
            EXPECT_EQ(complained.substr(complained.find('\n') + 1, usage.size()), usage) << name;
        }
        // The prefix "charles " marks the version case, whose output must be exactly that one
        // line.
        if (std::string(c.out_begins) == "charles ") {
            EXPECT_EQ(said, version) << name;
        }
    }
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheGamepad) {
    FILE* out = tmpfile();
    ASSERT_NE(out, nullptr);
    char* argv[] = {const_cast<char*>("charles"), const_cast<char*>("--help"), nullptr};
    Options options;
    // stderr serves as the error stream here, since a help request is expected to return 0 and the
    // usage is read from out.
    ASSERT_EQ(read_command_line(2, argv, options, out, stderr), 0);
    const std::string usage = contents(out);
    fclose(out);
    for (const char* word :
         {"--window", "--scale N", "--help", "--version", "Alt+Enter", "gamepad", "charles(6)"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

} // namespace
