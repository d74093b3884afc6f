/*
 * Implements the end-to-end harness: private X servers, the game as a forked child, xdotool input,
 * screenshots and the paced sound recording. A constructor first prepares a fresh artifacts folder
 * and HOME, then starts an Xvfb, or an Xephyr nested in an Xvfb with a window manager, and waits
 * for each to take clients. Any setup failure is kept in problem_, and start() and launch() then
 * do nothing. Input, screenshots and `on_display` commands all go through run_capture with the
 * shared display_. running() reaps the game and caches exit_status_, which wait_exit and the
 * destructor rely on.
 */
#include "session.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// CLOCK_REALTIME is the clock the pacer writes into sound.raw.start, so screenshot times and
// recording offsets can be compared directly.
double wall_clock() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// Splits seconds for nanosleep, e.g. 1.25 gives tv_sec 1 and tv_nsec 250000000; an interrupted
// sleep returns early and is not resumed.
void sleep_for(double seconds) {
    timespec t;
    t.tv_sec = static_cast<time_t>(seconds);
    t.tv_nsec = static_cast<long>((seconds - t.tv_sec) * 1e9);
    nanosleep(&t, nullptr);
}

namespace {

// mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
// pattern; a failure aborts the whole test.
std::string make_temp_dir(const char* stem) {
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        abort();
    return buf.data();
}

// Returns system()'s raw wait status, so only 0 can be read as success.
int sh(const std::string& command) {
    return system(command.c_str());
}

} // namespace

std::string copy_of_data() {
    std::string dir = make_temp_dir("charles-data");
    // Copying "dir/." brings the folder's contents, hidden files included, into the new folder
    // instead of nesting the folder itself.
    sh("cp -r '" CHARLES_DATA_DIR "/.' '" + dir + "'");
    return dir;
}

Shot::Px Shot::at(int x, int y) const {
    // No bounds check: x must be below w and y below h; pixels are stored row by row, three bytes
    // each.
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return {p[0], p[1], p[2]};
}

int Shot::count_cells(int x0, int y0, int x1, int y1, Px colour) const {
    int n = 0;
    // cell reads screen pixel 5x+2, so the 160x120 picture needs at least 800x600; cell(159,119)
    // reads (797,597). A smaller or empty Shot counts 0 instead of reading past the buffer.
    if (w < 800 || h < 600)
        return 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += cell(x, y) == colour;
    return n;
}

int Shot::count_pixels(Px colour) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n += at(x, y) == colour;
    return n;
}

// Each session starts with an emptied artifacts folder. 176400 bytes a second is 44100 frames of
// two 16-bit channels, the format the plug device converts to; the leading "|" makes ALSA's file
// plugin pipe into the pacer.
void GameSession::prepare(const std::string& name) {
    artifacts = std::string(CHARLES_E2E_ARTIFACTS) + "/" + name;
    sh("rm -rf '" + artifacts + "' && mkdir -p '" + artifacts + "'");
    home_ = make_temp_dir("charles-home");
    // ALSA's default device: a file sink, paced to real time, into our folder.
    std::ofstream(home_ + "/.asoundrc")
        << "pcm.!default { type plug; slave { pcm \"filesink\"; format S16_LE; rate 44100; "
           "channels 2 } }\n"
        << "pcm.filesink { type file; slave.pcm \"null\"; format \"raw\"; file \"|" << CHARLES_PACER
        << " " << artifacts << "/sound.raw 176400\" }\n";
}

pid_t GameSession::start_server(std::vector<std::string> argv, const std::string& host,
                                std::string& display) {
    // The server tells us its display number through a pipe.
    int fds[2];
    if (pipe(fds) != 0)
        abort();
    // -displayfd goes right after the program name; the server picks a free display and writes its
    // number to that descriptor.
    argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(fds[1])});
    const pid_t pid = fork();
    if (pid == 0) {
        // The server dies with the test process, so no orphaned X server outlives a crashed test.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        // A nested server is pointed at its host display, where its screens become windows.
        if (!host.empty())
            setenv("DISPLAY", host.c_str(), 1);
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(&a[0]);
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    // The parent closes its write end so the read below sees end of file if the server dies
    // without writing.
    close(fds[1]);
    // The server writes the number and the newline separately, and dies if the
    // pipe is closed in between: read up to the newline.
    char number[32] = {0};
    size_t got = 0;
    // Stops at a newline, at 31 bytes (one kept for the terminating NUL), or at end of file or
    // error.
    while (got < sizeof number - 1 && !memchr(number, '\n', got)) {
        ssize_t n = read(fds[0], number + got, sizeof number - 1 - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fds[0]);
    if (!memchr(number, '\n', got))
        abort();
    // For "1\n" this gives ":1".
    display = ":" + std::string(number, strcspn(number, "\n"));
    return pid;
}

void GameSession::wait_for_clients(const std::string& display) {
    // When its first choice of display was taken, a server can name the next
    // one a moment before it takes clients there: wait until one gets in.
    bool accepts = false;
    // Polls xdpyinfo every 0.05 s for up to 20 s.
    for (double until = wall_clock() + 20; !accepts && wall_clock() < until; sleep_for(0.05))
        accepts = sh("xdpyinfo -display " + display + " >/dev/null 2>&1") == 0;
    // Only the first problem is kept, so errors() reports the earliest cause.
    if (!accepts && problem_.empty()) {
        problem_ = "the X server on " + display + " took no client within 20 s";
        fprintf(stderr, "%s\n", problem_.c_str());
    }
}

GameSession::GameSession(const std::string& data, const std::string& name,
                         const std::string& screen)
    : data_(data) {
    prepare(name);
    xvfb_ = start_server({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "",
                         display_);
    wait_for_clients(display_);
}

GameSession::GameSession(const std::string& data, const std::string& name, const Desktop& desktop)
    : data_(data) {
    prepare(name);
    // One monitor needs no nesting: a plain Xvfb with depth 24 appended.
    if (desktop.monitors.size() == 1) {
        xvfb_ = start_server(
            {"Xvfb", "-screen", "0", desktop.monitors[0] + "x24", "-nolisten", "tcp", "-noreset"},
            "", display_);
    } else {
        // Xephyr shows each of its screens in a window of the Xvfb: room for
        // them all side by side.
        int w = 0, h = 0;
        // atoi stops at 'x', so widths add up and heights take the maximum: "1280x720" and
        // "1920x1080" give a 3200x1080 host.
        for (const std::string& m : desktop.monitors) {
            w += atoi(m.c_str());
            h = std::max(h, atoi(m.c_str() + m.find('x') + 1));
        }
        std::string host;
        host_ = start_server({"Xvfb", "-screen", "0",
                              std::to_string(w) + "x" + std::to_string(h) + "x24", "-nolisten",
                              "tcp", "-noreset"},
                             "", host);
        wait_for_clients(host);
        std::vector<std::string> xephyr = {"Xephyr",    "+xinerama", "-br",
                                           "-nolisten", "tcp",       "-noreset"};
        for (const std::string& m : desktop.monitors) {
            xephyr.push_back("-screen");
            xephyr.push_back(m);
        }
        // The Xephyr becomes xvfb_, the server the game draws on; the host Xvfb stays in host_
        // only for teardown.
        xvfb_ = start_server(xephyr, host, display_);
    }
    wait_for_clients(display_);
    // With no working display there is nowhere for a window manager to run.
    if (!problem_.empty())
        return;
    // The window manager gets the session's display and HOME, with its output discarded.
    wm_ = fork();
    if (wm_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        execlp(desktop.window_manager.c_str(), desktop.window_manager.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The window manager is there once it lists what it supports on the root
    // window. Openbox names itself there a moment before it writes that list: a
    // game started in between finds no window manager that shows full screen.
    for (const double until = wall_clock() + 20; wall_clock() < until; sleep_for(0.05))
        if (run_capture("xprop -root _NET_SUPPORTED 2>/dev/null")
                .find("_NET_WM_STATE_FULLSCREEN") != std::string::npos)
            return;
    // Reached only when 20 s pass without the fullscreen atom appearing.
    problem_ = desktop.window_manager + " did not start on " + display_ + " within 20 s";
    fprintf(stderr, "%s\n", problem_.c_str());
}

GameSession::~GameSession() {
    // running() also reaps a game that already exited, so only a live game is killed.
    if (game_ > 0 && running()) {
        kill(game_, SIGKILL);
        waitpid(game_, nullptr, 0);
    }
    // Window manager first, then the game's server, then the host Xvfb that a nested server runs
    // in.
    for (pid_t server : {wm_, xvfb_, host_})
        if (server > 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
        }
    sh("rm -rf '" + home_ + "'");
}

// xvfb_ is cleared so the destructor neither signals nor waits on it again.
void GameSession::kill_display(int signal) {
    if (xvfb_ <= 0)
        return;
    kill(xvfb_, signal);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
}

// Reads until end of file; pclose waits for the command, whose exit status is ignored. An empty
// string means no output or a failed popen.
std::string GameSession::run_capture(const std::string& shell_command) const {
    // Exported, so that every command of a list finds the display.
    std::string full = "export DISPLAY=" + display_ + "; " + shell_command;
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
        char chunk[65536];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, p)) > 0)
            out.append(chunk, n);
        pclose(p);
    }
    return out;
}

void GameSession::start() {
    // Set even when nothing starts, so since_launch() always measures from this call.
    launched_ = wall_clock();
    if (!problem_.empty())
        return; // no X server to start the game on: errors() says why
    // The pointer is placed before the game exists, so its window opens under it.
    run_capture("xdotool mousemove " + std::to_string(pointer_x) + " " + std::to_string(pointer_y));
    game_ = fork();
    if (game_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (chdir(data_.c_str()) != 0)
            _exit(126);
        setenv("DISPLAY", display_.c_str(), 1);
        setenv("HOME", home_.c_str(), 1);
        // Applied in order after DISPLAY and HOME, so later entries win; the "\x01" marker unsets
        // the variable.
        for (const auto& e : env_) {
            if (e.second == "\x01")
                unsetenv(e.first.c_str());
            else
                setenv(e.first.c_str(), e.second.c_str(), 1);
        }
        // stderr.txt is truncated on each start and also collects stdout.
        std::string err = artifacts + "/stderr.txt";
        int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        dup2(fd, 1);
        // The game always sees "charles" as its name, whatever program is run.
        std::vector<char*> argv = {const_cast<char*>("charles")};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execvp looks a bare name up on PATH; 127 reports a failed exec.
        execvp(program.c_str(), argv.data());
        _exit(127);
    }
}

bool GameSession::launch(double timeout) {
    start();
    if (!problem_.empty())
        return false;
    // Polls every 0.05 s and gives up early once the game has exited.
    while (since_launch() < timeout) {
        // The named window appears when Allegro starts; the full-screen picture
        // is a second, unnamed window over the whole screen. With no window
        // manager, keys go where the pointer is.
        std::string id = run_capture("xdotool search --name '^Charles$' 2>/dev/null");
        if (!id.empty()) {
            run_capture("xdotool mousemove " + std::to_string(pointer_x) + " " +
                        std::to_string(pointer_y));
            return true;
        }
        if (!running())
            return false;
        sleep_for(0.05);
    }
    return false;
}

void GameSession::hold(const std::string& key, double seconds) {
    run_capture("xdotool keydown " + key);
    sleep_for(seconds);
    run_capture("xdotool keyup " + key);
}

void GameSession::key_down(const std::string& key) {
    run_capture("xdotool keydown " + key);
}

void GameSession::key_up(const std::string& key) {
    run_capture("xdotool keyup " + key);
}

// Moves to the pointer position first, so every click lands at pointer_x, pointer_y.
void GameSession::click(double seconds) {
    run_capture("xdotool mousemove " + std::to_string(pointer_x) + " " + std::to_string(pointer_y) +
                " mousedown 1");
    sleep_for(seconds);
    run_capture("xdotool mouseup 1");
}

Shot GameSession::shot(const std::string& label) {
    Shot s;
    s.time = wall_clock();
    std::string png = artifacts + "/" + label + ".png";
    // xwd dumps the root window; convert saves the PNG artifact and also writes an 8-bit PPM to
    // stdout for parsing.
    std::string ppm = run_capture("xwd -root -silent | /usr/bin/convert xwd:- -write '" + png +
                                  "' -depth 8 ppm:-");
    // P6, width, height, 255 and the data; lines starting with # are comments.
    std::istringstream in(ppm);
    // Skips words starting with '#' together with the rest of their line.
    auto field = [&in]() {
        std::string word;
        while (in >> word && word[0] == '#')
            std::getline(in, word);
        return word;
    };
    std::string magic = field();
    s.w = atoi(field().c_str());
    s.h = atoi(field().c_str());
    int maxval = atoi(field().c_str());
    // Consumes the single whitespace byte between maxval and the binary data.
    in.get();
    // Any header failure yields an empty Shot with w and h 0, which count_cells then reports as 0
    // cells.
    if (magic != "P6" || maxval != 255)
        return Shot{};
    if (s.w <= 0 || s.h <= 0)
        return Shot{};
    s.rgb.resize(static_cast<size_t>(s.w) * s.h * 3);
    // A short read leaves the rest of the zero-filled buffer black.
    in.read(reinterpret_cast<char*>(s.rgb.data()), static_cast<std::streamsize>(s.rgb.size()));
    s.done = wall_clock();
    return s;
}

bool GameSession::running() {
    // A non-negative exit_status_ means the game was already reaped; waitpid must not be called on
    // it again.
    if (game_ <= 0 || exit_status_ >= 0)
        return false;
    int status = 0;
    if (waitpid(game_, &status, WNOHANG) == game_) {
        // A death by signal is reported shell-style: SIGKILL (9) gives 137.
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    return true;
}

int GameSession::wait_exit(double timeout) {
    double until = wall_clock() + timeout;
    while (running() && wall_clock() < until)
        sleep_for(0.05);
    // After a timeout the game is killed and game_ cleared, so later running() calls and the
    // destructor skip it.
    if (running()) {
        kill(game_, SIGKILL);
        waitpid(game_, nullptr, 0);
        exit_status_ = -1;
        game_ = -1;
        return -1;
    }
    return exit_status_;
}

double GameSession::since_launch() const {
    return wall_clock() - launched_;
}

// The setup problem comes first; a missing stderr.txt leaves just that line.
std::string GameSession::errors() const {
    std::ifstream in(artifacts + "/stderr.txt");
    std::stringstream all;
    if (!problem_.empty())
        all << "(the test's own setup: " << problem_ << ")\n";
    all << in.rdbuf();
    return all.str();
}

// Stays -1 when the start file is absent, i.e. the sink never got a byte.
double GameSession::sink_start() const {
    std::ifstream in(artifacts + "/sound.raw.start");
    double t = -1;
    in >> t;
    return t;
}

// A frame is 4 bytes, two 16-bit samples. With from and to 1.0 s and 1.5 s after the start, first
// is 44100, last 66150, the read starts at byte 176400 and takes 22050 frames (44100 samples).
double GameSession::rms_between(double from, double to) const {
    double start = sink_start();
    if (start < 0)
        return -1;
    std::ifstream in(artifacts + "/sound.raw", std::ios::binary);
    const double frame_rate = 44100;
    long first = static_cast<long>((from - start) * frame_rate);
    long last = static_cast<long>((to - start) * frame_rate);
    if (first < 0 || last <= first)
        return -1;
    in.seekg(first * 4);
    std::vector<short> frames(static_cast<size_t>(last - first) * 2);
    in.read(reinterpret_cast<char*>(frames.data()),
            static_cast<std::streamsize>(frames.size() * 2));
    size_t got = static_cast<size_t>(in.gcount()) / 2;
    // A span reaching past what has been recorded gives -1.
    if (got < frames.size())
        return -1;
    double sum = 0;
    for (short v : frames)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(frames.size())) / 32768.0;
}

// Only recorded here; start() applies the list in the forked child.
void GameSession::set_env(const std::string& name, const std::string& value) {
    env_.emplace_back(name, value);
}

void GameSession::unset_env(const std::string& name) {
    env_.emplace_back(name, "\x01");
}

// Overwrites the recording sink's configuration, so rms_between has nothing to read afterwards; it
// must come before launch to reach the game.
void GameSession::set_asoundrc(const std::string& text) {
    std::ofstream(home_ + "/.asoundrc") << text;
}

// Reads VmRSS in kB from /proc; -1 once the process's status file is gone.
long GameSession::rss_kb() const {
    if (game_ <= 0)
        return -1;
    std::ifstream in("/proc/" + std::to_string(game_) + "/status");
    std::string word;
    while (in >> word)
        if (word == "VmRSS:") {
            long kb = -1;
            in >> kb;
            return kb;
        }
    return -1;
}

std::string GameSession::on_display(const std::string& shell_command) const {
    return run_capture(shell_command);
}

namespace {

// The pid of a child of `parent` running `command`, or -1.
pid_t child_running(pid_t parent, const std::string& command) {
    std::string out;
    // Lists only direct children of `parent`, each as pid and command name.
    std::string cmd = "ps -o pid=,comm= --ppid " + std::to_string(parent) + " 2>/dev/null";
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char line[256];
        while (fgets(line, sizeof line, p)) {
            long pid = 0;
            char comm[128] = {0};
            // The command name must match exactly.
            if (sscanf(line, "%ld %127s", &pid, comm) == 2 && command == comm) {
                pclose(p);
                return static_cast<pid_t>(pid);
            }
        }
        pclose(p);
    }
    return -1;
}

} // namespace

// /proc cmdline separates arguments with NULs; the trailing one is dropped so the text after the
// last NUL is the final argument, or the whole string when there is only one.
std::string GameSession::message_box() const {
    if (game_ <= 0)
        return "";
    pid_t box = child_running(game_, "xmessage");
    if (box < 0)
        return "";
    // xmessage [options] message: the text is its last argument.
    std::ifstream in("/proc/" + std::to_string(box) + "/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!all.empty() && all.back() == '\0')
        all.pop_back();
    size_t last = all.rfind('\0');
    return last == std::string::npos ? all : all.substr(last + 1);
}

std::string GameSession::wait_message_box(double timeout) {
    double until = wall_clock() + timeout;
    while (wall_clock() < until) {
        std::string text = message_box();
        // The box is there to be clicked once its window is mapped.
        if (!text.empty() &&
            !run_capture("xdotool search --onlyvisible --class Xmessage 2>/dev/null").empty())
            return text;
        if (!running())
            return "";
        sleep_for(0.05);
    }
    return "";
}

bool GameSession::dismiss_message_box() {
    std::string id = run_capture("xdotool search --onlyvisible --class Xmessage 2>/dev/null");
    // Only the first window id is used.
    id = id.substr(0, id.find('\n'));
    if (id.empty())
        return false;
    // The OK button sits at the box's bottom-left corner.
    std::string geometry = run_capture("xdotool getwindowgeometry --shell " + id);
    int w = 0, h = 0;
    std::istringstream in(geometry);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("WIDTH=", 0) == 0)
            w = atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0)
            h = atoi(line.c_str() + 7);
    }
    if (w <= 0 || h <= 0)
        return false;
    // Clicks 15 pixels from the left and 13 above the bottom of the box's window.
    run_capture("xdotool mousemove --window " + id + " 15 " + std::to_string(h - 13) +
                " mousedown 1");
    sleep_for(0.1);
    run_capture("xdotool mouseup 1");
    return true;
}

void GameSession::hold_keys(const std::vector<std::string>& keys, double seconds) {
    std::string all;
    for (const std::string& k : keys)
        all += " " + k;
    // An empty key list sends nothing and does not wait.
    if (all.empty())
        return;
    run_capture("xdotool keydown" + all);
    sleep_for(seconds);
    run_capture("xdotool keyup" + all);
}
