/*
 * Gives the game's start-up a fresh directory under TMPDIR (or /tmp) as HOME, holding an ALSA
 * config, runs init(), and deletes the directory on destruction, ignoring errors.
 */
#include "quiet_start.h"

#include "main/startup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

QuietStart::QuietStart(int argc, char** argv) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/charles-home-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // If no directory can be made, HOME is left as it was, init() is not run, and started() stays
    // false.
    if (!mkdtemp(name.data()))
        return;
    home_ = name.data();
    std::ofstream(home_ + "/.asoundrc") << "pcm.!default { type null }\n";
    setenv("HOME", home_.c_str(), 1);
    started_ = init(argc, argv);
}

QuietStart::~QuietStart() {
    if (!home_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}
