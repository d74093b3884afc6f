// The floor the game's own cost is measured against: Allegro started as the
// game starts it, the same 32-bit full-screen mode at the desktop's size
// (800x600 where that cannot be had), the same five-a-second timer,
// and the same loop that sleeps 20 ms between passes, but nothing drawn. With
// "sound" the sound system is installed as the game installs it, with nothing
// playing. Runs until killed, or for the seconds given.
//
//   perf_floor [sound] [SECONDS]
#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::atomic<int> ticks{0};
void tick() {
    ticks.fetch_add(1);
}
END_OF_FUNCTION(tick)

} // namespace

int main(int argc, char** argv) {
    const bool sound = argc > 1 && std::string(argv[1]) == "sound";
    const double seconds = argc > 1 + sound ? atof(argv[1 + sound]) : 0;
    if (allegro_init() != 0) {
        fprintf(stderr, "perf_floor: no display\n");
        return 1;
    }
    set_window_title("Charles floor");
    if (sound) {
        install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
        set_mixer_quality(2);
    }
    set_color_depth(32);
    install_keyboard();
    install_mouse();
    install_timer();
    install_int_ex(tick, BPS_TO_TIMER(5));
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) != 0 || w < 160 || h < 120) {
        w = 800;
        h = 600;
    }
    if (set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, w, h, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_FULLSCREEN, 800, 600, 0, 0) != 0 &&
        set_gfx_mode(GFX_AUTODETECT_WINDOWED, 800, 600, 0, 0) != 0) {
        fprintf(stderr, "perf_floor: no mode: %s\n", allegro_error);
        return 1;
    }
    long consumed = 0;
    const long last = static_cast<long>(seconds * 5);
    while (last == 0 || consumed < last) {
        while (ticks > 0) {
            poll_mouse();
            ticks.fetch_sub(1);
            ++consumed;
        }
        rest(20);
    }
    return 0;
}
END_OF_MAIN()
