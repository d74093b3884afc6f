// Start-up and the fixed order of scenes.
#include "main/startup.h"

#include "frame/audio.h"
#include "frame/desktop.h"
#include "frame/display.h"
#include "frame/files.h"
#include "frame/frame.h"
#include "frame/input.h"
#include "frame/loop.h"
#include "frame/pause.h"
#include "frame/sequence.h"
#include "screens/day_scene.h"
#include "screens/screens.h"
#include "view/view.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Where the game looked for its files, for messages about them.
std::string working_directory() {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return "(the folder the game was started in)";
    return cwd;
}

// A fault the player must hear about even when the game was started from a
// menu with nobody reading stderr: said on stderr and in a message box. The
// lines are kept short so that the box fits on the screen.
void report_fatal(const std::string& what) {
    std::string line;
    for (char c : what)
        if (c != '\n')
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    fprintf(stderr, "charles: cannot start: %s\n", line.c_str());
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    std::string box = what;
    box[0] = static_cast<char>(toupper(box[0]));
    allegro_message("Charles cannot start.\n\n%s\n", box.c_str());
}

// Started where there are no game files at all (from the sources' root, say):
// where the game looked, and how to start it.
void report_no_game_files() {
    report_fatal("there are no pictures in\n" + working_directory() +
                 "\n(no bmp folder there).\n\n"
                 "Start the game from its data folder,\n"
                 "with bash scripts/play.sh in its sources,\n"
                 "or as the installed charles.");
}

void report_sheet(const char* file, const std::string& problem) {
    report_fatal("the picture " + std::string(file) + "\n" + problem + ".\n\n" + "(Looked for in " +
                 working_directory() + ".)");
}

} // namespace

bool init(int argc, char** argv, const Options& options) {
    name_the_window();
    if (allegro_init() != 0) {
        fprintf(stderr, "charles: cannot start: no display could be opened (%s)\n",
                allegro_error[0] ? allegro_error : "is DISPLAY set?");
        return false;
    }
    watch_display();
    set_window_title("Charles");
    dress_the_window();
    // A damaged or missing picture is found before anything else happens, so
    // that the player meets one message and no flash of an empty screen.
    const SheetFault fault = check_sheets();
    if (fault.file) {
        if (file_problem("bmp") == "is missing")
            report_no_game_files();
        else
            report_sheet(fault.file, fault.problem);
        return false;
    }
    init_sound(argc, argv);
    set_color_depth(32);
    install_keyboard();
    install_mouse();
    install_timer();
    install_gamepad();
    watch_key_presses();
    LOCK_VARIABLE(speed_count);
    LOCK_FUNCTION(increment_speed_counter);
    install_int_ex(increment_speed_counter, BPS_TO_TIMER(FRAMERATE));
    if (!open_display({options.start_windowed, options.window_scale})) {
        report_fatal(std::string("no display at 32 bits per pixel could be opened,\n"
                                 "full screen or in a window: ") +
                     allegro_error);
        return false;
    }
    watch_focus();
    black = makecol(0, 0, 0);
    bgcol = makecol(0, 0, 0);
    amber = makecol(213, 140, 37);
    buffer = create_bitmap(BUFFER_W, BUFFER_H);
    if (!buffer) {
        report_fatal("there is not enough memory for the 160x120 picture.");
        return false;
    }
    if (const char* file = load_sheets()) {
        report_sheet(file, "would not load");
        return false;
    }
    return true;
}

bool run_cycle() {
    loop<TitleLoop>();
    if (quit)
        return false;
    loop<BlackLoop<1>>();
    if (!quit)
        loop<LevelLoop>();
    loop<BlackLoop<3>>();
    quit = false;
    finishedtitle = false;
    TitleLoop::begin = false;
    return true;
}

void run_sequence() {
    loop<IntroLoop>();
    while (run_cycle()) {
    }
}
