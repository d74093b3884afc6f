// Start-up and the fixed order of scenes.
#include "day/day.h"
#include "frame/frame.h"
#include "screens/screens.h"
#include "view/view.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <unistd.h>

namespace {

// A fault the player must hear about even when the game was started from a
// menu with nobody reading stderr: said on stderr and in a message box.
void report_fatal(const char* what) {
    fprintf(stderr, "charles: %s\n", what);
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    allegro_message("%s\n", what);
}

bool open_display() {
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600, 0, 0) == 0)
        return true;
    return set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) == 0;
}

} // namespace

bool init(int argc, char** argv) {
    if (allegro_init() != 0) {
        fprintf(stderr, "charles: cannot start: no display could be opened (%s)\n",
                allegro_error[0] ? allegro_error : "is DISPLAY set?");
        return false;
    }
    set_window_title("Charles");
    init_sound(argc, argv);
    set_color_depth(32);
    install_keyboard();
    install_mouse();
    install_timer();
    LOCK_VARIABLE(speed_count);
    LOCK_FUNCTION(increment_speed_counter);
    install_int_ex(increment_speed_counter, BPS_TO_TIMER(FRAMERATE));
    if (!open_display()) {
        fprintf(stderr, "charles: cannot open an 800x600 display at 32 bits per pixel: %s\n",
                allegro_error);
        return false;
    }
    black = makecol(0, 0, 0);
    bgcol = makecol(0, 0, 0);
    amber = makecol(213, 140, 37);
    buffer = create_bitmap(BUFFER_W, BUFFER_H);
    if (!buffer) {
        report_fatal("cannot create the 160x120 picture: out of memory");
        return false;
    }
    if (const char* missing = load_sheets()) {
        char cwd[PATH_MAX];
        if (!getcwd(cwd, sizeof cwd))
            snprintf(cwd, sizeof cwd, "(unknown directory)");
        char what[PATH_MAX + 256];
        snprintf(what, sizeof what, "cannot load the picture %s from %s: the file is missing or not a BMP",
                 missing, cwd);
        report_fatal(what);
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
