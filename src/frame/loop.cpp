// The timer's tick counter and what the scene loop does between ticks.
#include "frame/loop.h"

std::atomic<int> speed_count{0};
void (*loop_idle)() = rest_between_ticks;
void (*on_scene_entry)(const std::type_info&) = nullptr;

void increment_speed_counter() {
    speed_count.fetch_add(1);
}
END_OF_FUNCTION(increment_speed_counter)

bool tick_pending() {
    int pending = speed_count.load();
    while (pending > CATCH_UP_TICKS &&
           !speed_count.compare_exchange_weak(pending, CATCH_UP_TICKS)) {
    }
    return speed_count.load() > 0;
}

void rest_between_ticks() {
    rest(20);
}
