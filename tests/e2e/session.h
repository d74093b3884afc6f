// The real game in a real X window: a private Xvfb, the game started in a data
// folder, keys and clicks from xdotool, screenshots, and an ALSA sink that
// records what the game plays, in real time.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb; // w * h * 3
    double time = 0;                // wall clock when asked for, seconds
    double done = 0;                // wall clock when it came back: the screen was read in between
    struct Px {
        int r, g, b;
        bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b; }
    };
    Px at(int x, int y) const;
    // One buffer pixel (x, y) of the game's 160x120 picture, read at the centre
    // of the 5x5 block that shows it (jitter moves single screen pixels only).
    Px cell(int x, int y) const { return at(5 * x + 2, 5 * y + 2); }
    // Buffer pixels within the rectangle (inclusive) showing this colour.
    int count_cells(int x0, int y0, int x1, int y1, Px colour) const;
    // Screen pixels of this colour, over the whole screenshot.
    int count_pixels(Px colour) const;
};

constexpr Shot::Px AMBER{213, 140, 37};
constexpr Shot::Px BLACK{0, 0, 0};

// A desktop as players have them: a window manager from Debian's packages and
// one or more monitors side by side (more than one: Xephyr with Xinerama, one
// `-screen` per monitor, nested in an Xvfb).
struct Desktop {
    std::vector<std::string> monitors; // "1280x720" each, left to right
    std::string window_manager = "openbox";
};

class GameSession {
public:
    // `data` is the folder the game runs in; `name` names the artifacts folder;
    // `screen` is the X screen, as Xvfb takes it.
    GameSession(const std::string& data, const std::string& name,
                const std::string& screen = "800x600x24");
    // The same on a desktop with a window manager.
    GameSession(const std::string& data, const std::string& name, const Desktop& desktop);
    ~GameSession();

    bool launch(double timeout = 10);                        // start the game, wait for its window
    void start();                                            // start the game, wait for nothing
    void hold(const std::string& key, double seconds = 0.4); // keydown, wait, keyup
    void click(double seconds = 0.4);                        // hold the left mouse button
    void key_down(const std::string& key);                   // press and keep holding, until key_up
    void key_up(const std::string& key);
    Shot shot(const std::string& label); // screenshot, kept as an artifact PNG
    bool running();                      // the game has not exited yet
    int wait_exit(double timeout);       // exit status, or -1 on timeout (then killed)
    double since_launch() const;         // seconds
    double launch_time() const { return launched_; }
    std::string errors() const; // what the game said on stderr (and a setup problem)
    // Empty when the session's X server took clients; else why not. With a
    // problem, start() starts nothing and launch() returns false.
    const std::string& problem() const { return problem_; }

    // The recorded sound: RMS of both channels between two wall-clock times,
    // in units of full scale (0 to 1). Negative when the sink has no such span.
    double rms_between(double from, double to) const;
    double sink_start() const; // wall clock of the first byte heard

    std::string artifacts; // folder for screenshots and the recording
    // What launch() starts: the game just built, unless a test sets another
    // program (a path, or a name looked up on PATH, as a player would start it).
    std::string program = CHARLES_EXE;
    std::vector<std::string> args; // the game's command line after its name
    // Where launch() puts the pointer, before the game starts and once its
    // window is there; click() clicks there.
    int pointer_x = 400, pointer_y = 300;

    // The X server goes away under the game, as at a crash (SIGKILL) or when
    // the player logs out (SIGTERM).
    void kill_display(int signal);

    // Before launch: the game's environment (the display and HOME are set by
    // the session; these come after and may override them) and its ALSA setup
    // in place of the recording sink.
    void set_env(const std::string& name, const std::string& value);
    void unset_env(const std::string& name);
    void set_asoundrc(const std::string& text);

    pid_t pid() const { return game_; }
    long rss_kb() const; // the game's resident memory now; -1 when gone
    std::string display() const { return display_; }
    // Runs a shell command with DISPLAY set to the session's screen; its output.
    std::string on_display(const std::string& shell_command) const;

    // The message box the game has open (Allegro shows it with xmessage): its
    // text, or "" when there is none.
    std::string message_box() const;
    // Waits up to `timeout` seconds for a message box; its text, or "".
    std::string wait_message_box(double timeout);
    // Clicks the box's OK button as a player would; false if there was no box.
    bool dismiss_message_box();
    // Keys held down together for a while, then released.
    void hold_keys(const std::vector<std::string>& keys, double seconds);

private:
    void prepare(const std::string& name);
    // Starts an X server (argv[0] and its options) on a free display, on
    // `host` when it is a nested one; its pid, and its display in `display`.
    pid_t start_server(std::vector<std::string> argv, const std::string& host,
                       std::string& display);
    void wait_for_clients(const std::string& display);
    std::string run_capture(const std::string& shell_command) const;
    std::string display_;
    std::string home_;
    std::string data_;
    std::vector<std::pair<std::string, std::string>> env_; // second "\x01" unsets
    pid_t xvfb_ = -1, game_ = -1; // xvfb_: the game's X server, whichever it is
    pid_t host_ = -1, wm_ = -1;   // the Xvfb a nested server runs in; the window manager
    double launched_ = 0;
    int exit_status_ = -1;
    std::string problem_;
};

double wall_clock();
void sleep_for(double seconds);
// A copy of the game's data folder in a fresh temporary folder, for tests that
// take files away.
std::string copy_of_data();
