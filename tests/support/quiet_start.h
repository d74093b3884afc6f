// The game's own start-up for the tools that measure it (the tick-rate check,
// the perf probes): a private HOME whose ALSA default is the null device, so
// that nothing is heard and no sound card is needed, then init().
#pragma once

#include <string>

class QuietStart {
public:
    QuietStart(int argc, char** argv);
    ~QuietStart();                            // removes the private HOME
    bool started() const { return started_; } // init() succeeded

private:
    std::string home_;
    bool started_ = false;
};
