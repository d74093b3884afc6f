// The scene loop: every scene, from the intro to the day, runs through
// loop<T>() at the fixed rate of the timer's ticks, each tick presented.
#pragma once

#include "frame/audio.h"
#include "frame/display.h"
#include "frame/frame.h"
#include "frame/input.h"
#include "frame/pause.h"
#include "frame/presenter.h"

#include <atomic>
#include <typeinfo>

constexpr int FRAMERATE = 5; // logic ticks per second
// After a stall (the machine busy or asleep, the process stopped) at most
// one second of missed ticks is run back to back; the rest is dropped.
constexpr int CATCH_UP_TICKS = FRAMERATE;

extern std::atomic<int> speed_count; // timer ticks not yet consumed by the loop

// The timer callback: adds one tick, nothing else.
void increment_speed_counter();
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
    send_whole_picture_next();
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
