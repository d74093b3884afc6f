// The program frame: start-up, the scene sequence, the fixed-rate scene loop
// with its presenter, and the music and sound cues.
#pragma once

#include <aldumb.h>
#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <typeinfo>

// ---- Start-up and the scene sequence ---------------------------------------

extern BITMAP* buffer; // 160x120 off-screen picture every scene draws into
extern int bgcol;      // (0, 0, 0): background of every screen
extern int black;      // (0, 0, 0): the level view's background and ink
extern int amber;      // (213, 140, 37): all text, highlights and the level's ink

extern bool quit;          // the player asked to leave the current scene
extern bool finishedtitle; // the current scene has run its course

constexpr int BUFFER_W = 160; // the picture everything is drawn at
constexpr int BUFFER_H = 120;

// Starts Allegro, the sound, the timer and the display, makes the colours and
// `buffer` and loads the sheets. Returns false (having said why on stderr)
// when the game cannot run: no display, or a sheet that would not load.
bool init(int argc, char** argv);
// The fixed order of scenes: the intro once, then title, interlude, day and
// interlude until the player leaves from the title.
void run_sequence();
// One cycle of the sequence after the intro; false when the player left.
bool run_cycle();

// What keeps an asset file from being read, in words for the player ("is
// missing", "is empty", "cannot be read (Permission denied)"), or empty when
// it opens and holds at least one byte.
std::string file_problem(const char* file);
// Size in bytes, or -1 when it cannot be told.
long bytes_in_file(const char* file);

// ---- The command line and the display ---------------------------------------

// Read from the command line before Allegro starts; with no arguments the game
// opens full screen as it always has.
extern bool start_windowed; // --window: start in a window instead of full screen
extern int window_scale;    // --scale N: the window's whole factor; 0 = the largest that fits

constexpr int MAX_WINDOW_SCALE = 18; // 2880x2160, the height of a 3840x2160 screen

// Reads the command line into the two globals above. Returns -1 when the game
// is to start; otherwise the exit status, having written the usage or the
// version to `out` (0) or one line and the usage to `err` (2).
int read_command_line(int argc, char** argv, FILE* out = stdout, FILE* err = stderr);

// ---- Input: the keyboard and a gamepad ---------------------------------------

// A gamepad plays as the keyboard does: the d-pad or left stick for the
// arrows, the first button for Space, the second button and Start for Escape.
extern bool gamepad_installed; // Allegro found at least one joystick

void install_gamepad(); // after install_timer; no joystick is no fault
void poll_gamepad();    // reads the pads once, at the start of every tick
// Key k is down on the keyboard or on a pad. Enter pressed with Alt held does
// not count until released: Alt+Enter switches between full screen and a
// window.
bool held(int k);
// A key edge: true when `down` is true and `flag` clear; then `flag` = `down`.
// Each scene sets its flags on entry, so a key held from the scene before
// counts only once released and pressed again.
bool edge(bool down, bool& flag);
bool pressed(int k, bool& flag); // edge(held(k), flag)
// The intro's "any key": a key waiting in the keyboard buffer or any pad
// button down.
bool any_key();

// ---- Audio cues --------------------------------------------------------------

extern SAMPLE* sample;        // the menu blip, "wav/blip.wav"; null when it would not load
extern DUH* music[2];         // 0 "xm/a.xm" the day, 1 "xm/b.xm" the title and the close
extern AL_DUH_PLAYER* dplay;  // the player of the track that plays, or null
extern bool sound_installed;  // install_sound succeeded (perhaps with the null driver)
extern int blips_played;      // blips started this run

void init_sound(int argc, char** argv);
void playmusic(int i); // stop whatever plays, start track i from its beginning
void stopmusic();      // stop the track that plays, if any
void playsample(int vol); // the blip once at volume 0-255, centre pan

// ---- Scene loop and presenter ----------------------------------------------

constexpr int FRAMERATE = 5; // logic ticks per second

extern std::atomic<int> speed_count; // timer ticks not yet consumed by the loop
extern int filteramount;             // pixel copies per jitter pass (2)
extern long frames_presented;        // ticks presented to the screen so far this run

// The timer callback: adds one tick, nothing else.
void increment_speed_counter();
// Copies one random pixel onto a diagonal neighbour, `filteramount` times.
void jitter(BITMAP* bmp, int w, int h);
// One tick's presentation: jitter the buffer, stretch it onto the screen,
// jitter the screen, all inside acquire/release of the screen.
void present();
// What the loop does when no tick is pending: sleep 20 ms. Tests replace it to
// feed ticks and keys of their own.
extern void (*loop_idle)();
void rest_between_ticks();
// Told of every scene the loop enters, before its initialize; null by default.
extern void (*on_scene_entry)(const std::type_info& scene);

// Runs scene T from entry to end: initialize once, then for every pending tick
// logic, draw and presentation; between batches the music is fed, the quit
// condition asked and the thread sleeps.
template <class T>
void loop() {
    if (on_scene_entry)
        on_scene_entry(typeid(T));
    clear_to_color(buffer, bgcol);
    T::initialize();
    while (!T::quitcondition()) {
        if (dplay)
            al_poll_duh(dplay);
        while (speed_count > 0) {
            poll_mouse();
            poll_gamepad();
            T::logic();
            speed_count.fetch_sub(1);
            T::draw();
            present();
        }
        loop_idle();
    }
}

