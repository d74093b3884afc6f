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

// Where the picture is on the screen: enlarged `screen_scale` times, its
// top-left corner at (`screen_x`, `screen_y`), black around it. Full screen
// takes the desktop's size; on an 800x600 screen the picture fills it at x5.
extern int screen_scale;       // whole factor, 1 and up (5 on 800x600)
extern int screen_x, screen_y; // screen pixels
extern bool windowed;          // the game is in a window, not full screen
extern int window_factor_used; // the factor a window opens at, as chosen at start-up

struct Placement {
    int scale, x, y; // scale 0: the picture does not fit at all
};
// The largest whole factor at which the 160x120 picture fits a w x h screen,
// and where it sits centred.
Placement place_picture(int w, int h);
// The factor of a window on a desk_w x desk_h desktop (0 x 0 when unknown):
// `asked` when it fits on the desktop, else the largest that fits; with
// nothing asked, the largest that leaves a tenth of each side free for the
// desktop's panels and the window's frame, and at least 5 where 5 fits.
int window_factor(int desk_w, int desk_h, int asked);
// Opens the display at start-up: full screen at the desktop's size, else
// 800x600 full screen, else a window (with --window the window first).
bool open_display();
// From then on Xlib's fatal connection errors end the game at once with
// status 1 and one line on stderr, and the window's close button is heard.
void watch_display();
// Between ticks: Alt+Enter makes full screen a window and back; the window's
// close button ends the game (status 0).
void poll_display();
void switch_display();
// The buffer, enlarged, on the screen at once (no jitter, no tick).
void show_picture();
// The point (x, y) of the designed 800x600 screen as it lies on the screen
// now, in the picture wherever it is enlarged; false in a window, where the
// desktop's pointer is the player's own.
bool pointer_spot(int x, int y, int& screen_px, int& screen_py);
// The mouse pointer to that point, in full screen only.
void place_pointer(int x, int y);

// ---- Input: the keyboard and a gamepad ---------------------------------------

// A gamepad plays as the keyboard does: the d-pad or left stick for the
// arrows, the first button for Space, the second button for Escape; Start
// pauses, as P and Pause do.
extern bool gamepad_installed; // Allegro found at least one joystick

void install_gamepad(); // after install_timer; no joystick is no fault
// Hears every key going down or up as it happens (after install_keyboard),
// so that a press between two ticks is not lost; keeps P and Pause out of the
// keyboard buffer.
void watch_key_presses();
// The keyboard thread's word on one key: its scancode, 0x80 added when let go.
void note_key(int scancode);
// Reads the pads: at every pass of the loop and at the start of every tick,
// so that a quick press of a button is seen too.
void poll_gamepad();
// At the start of every tick: the pads read once more, and every key that went
// down since the tick before taken as down for this tick, even if let go since.
void read_tick_input();
// Key k is down on the keyboard or on a pad, or went down since the tick
// before. Enter pressed with Alt held does not count until released: Alt+Enter
// switches between full screen and a window.
bool held(int k);
// A key edge: true when `down` is true and `flag` clear; then `flag` = `down`.
// Each scene sets its flags on entry, so a key held from the scene before
// counts only once released and pressed again.
bool edge(bool down, bool& flag);
bool pressed(int k, bool& flag); // edge(held(k), flag)
// The intro's "any key": a key waiting in the keyboard buffer or any pad
// button (Start aside) down, or pressed since the tick before.
bool any_key();
// Presses of P, Pause or a pad's Start since the last call.
int take_pause_presses();
// Drops every press not yet taken (the game pauses or goes on again).
void forget_presses();

// ---- Pause -------------------------------------------------------------------

// The game pauses on P, Pause or a pad's Start, and while its window has lost
// a focus it had (or is minimised or hidden); no tick runs, the music holds
// and the picture says "paused". It goes on where it stopped on the same key
// or when the focus comes back; the paused time is not made up.
struct PauseState {
    bool by_key = false;           // P, Pause or Start: the same key goes on
    bool by_focus = false;         // the window lost the focus it had, or is hidden
    bool had_focus = false;        // the window has had the focus since it opened
    bool shown = false;            // the paused picture is up and the music held
    bool seen_windowed = false;    // the display at the last look: a window...
    BITMAP* seen_screen = nullptr; // ...and its screen bitmap
};
extern PauseState pause_state;
// Where the focus went, from Allegro's display-switch callbacks (on its X
// event thread): only noted there, and looked at between ticks.
void watch_focus(); // once the display is open
// Whether the game's window has the keyboard now (has): the focus, a grab, or
// a focus that follows the pointer, and the window shown; and whether the
// focus was given to the game's window itself (given). Replaced by tests; the
// game has it when there is no X display to ask.
struct FocusLook {
    bool has = true;
    bool given = false;
};
extern FocusLook (*focus_look)();
// The focus changed (in: it came to the game), as the callbacks report it.
void note_focus(bool in);
// Once per pass of the loop: takes the pause keys and the focus news, pauses
// or goes on, and tells whether the game is paused.
bool hold_while_paused();
// The picture with "paused" over it, as it is shown while paused.
void draw_paused_picture(BITMAP* picture);

// ---- Audio cues --------------------------------------------------------------

extern SAMPLE* sample;       // the menu blip, "wav/blip.wav"; null when it would not load
extern DUH* music[2];        // 0 "xm/a.xm" the day, 1 "xm/b.xm" the title and the close
extern AL_DUH_PLAYER* dplay; // the player of the track that plays, or null
extern bool sound_installed; // install_sound succeeded (perhaps with the null driver)
extern int blips_played;     // blips started this run

void init_sound(int argc, char** argv);
void playmusic(int i);    // stop whatever plays, start track i from its beginning
void stopmusic();         // stop the track that plays, if any
void playsample(int vol); // the blip once at volume 0-255, centre pan

// ---- Scene loop and presenter ----------------------------------------------

constexpr int FRAMERATE = 5; // logic ticks per second
// After a stall (the machine busy or asleep, the process stopped) at most
// one second of missed ticks is run back to back; the rest is dropped.
constexpr int CATCH_UP_TICKS = FRAMERATE;

extern std::atomic<int> speed_count; // timer ticks not yet consumed by the loop
extern int filteramount;             // pixel copies per jitter pass (2)
extern long frames_presented;        // ticks presented to the screen so far this run

// The timer callback: adds one tick, nothing else.
void increment_speed_counter();
// Copies one random pixel onto a diagonal neighbour, `filteramount` times,
// within the w x h area whose top-left corner is (x0, y0).
void jitter(BITMAP* bmp, int w, int h, int x0 = 0, int y0 = 0);
// Each pixel of the 32-bit `src` becomes a factor x factor block at the
// top-left of the 32-bit `dst`: the pixels stretch_blit draws, written
// directly.
void enlarge(BITMAP* src, BITMAP* dst, int factor);
// The buffer enlarged `screen_scale` times onto the screen at its place.
void enlarge_onto_screen();
// One tick's presentation: jitter the buffer, enlarge it onto the screen,
// jitter the picture on the screen, all inside acquire/release of the screen.
void present();
// Whether a tick is pending, with no more than CATCH_UP_TICKS pending kept.
bool tick_pending();
// What the loop does when no tick is pending: sleep 20 ms. Tests replace it to
// feed ticks and keys of their own.
extern void (*loop_idle)();
void rest_between_ticks();
// Told of every scene the loop enters, before its initialize; null by default.
extern void (*on_scene_entry)(const std::type_info& scene);

// Runs scene T from entry to end: initialize once, then for every pending tick
// logic, draw and presentation; between batches the music is fed, the pads
// read, the pause looked at, the quit condition asked and the thread sleeps.
template <class T>
void loop() {
    if (on_scene_entry)
        on_scene_entry(typeid(T));
    clear_to_color(buffer, bgcol);
    T::initialize();
    while (!T::quitcondition()) {
        if (dplay)
            al_poll_duh(dplay);
        poll_display();
        poll_gamepad();
        while (!hold_while_paused() && tick_pending()) {
            poll_mouse();
            read_tick_input();
            T::logic();
            speed_count.fetch_sub(1);
            T::draw();
            present();
        }
        loop_idle();
    }
}
