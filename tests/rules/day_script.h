// Plays the day's rules alone, with no platform at all: keys held tick by
// tick, scripted or chosen by a simple player, with a log of what the day did
// and a watch over the rules that must hold on every tick.
#pragma once

#include "day/day.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

// The keys the day reads, as a set of bits.
using Keys = unsigned;
enum : Keys {
    NO_KEYS = 0,
    HOLD_LEFT = 1u << 0,
    HOLD_RIGHT = 1u << 1,
    HOLD_SPACE = 1u << 2,
    HOLD_ENTER = 1u << 3,
    HOLD_ESC = 1u << 4,
};

// The day's keys for a tick on which these are held.
DayKeys day_keys(Keys keys);

// One entry of a script: the keys held from `tick` on, until the next entry.
struct Held {
    int tick;
    Keys keys;
};
using DayScript = std::vector<Held>;

// Something the day did: the state it entered (with the conversation it
// built, for the states that show or wait on one), an activity begun or
// done, a need lost, the end.
struct DayEvent {
    int tick;
    std::string what; // "talking 0", "roaming", "collapse", "eat", "done eat", "lost eat",
                      // "finished", "quit"
    bool operator==(const DayEvent& o) const { return tick == o.tick && what == o.what; }
};
std::ostream& operator<<(std::ostream& out, const DayEvent& e);

// Label of a `gamestate` value, as the day names it.
std::string state_name(GameState state);
// "talk", "eat", "toilet" or "sleep".
std::string need_name(int need);

// Runs a day tick by tick. Construction starts the day (start_day); tick 1
// is the first day_tick. The day is the driver's own, or one it is given
// (the scene's, say), which it starts afresh.
class DayDriver {
public:
    explicit DayDriver(bool keep_log = true);
    explicit DayDriver(Day& day, bool keep_log = true);
    DayDriver(const DayDriver&) = delete;
    DayDriver& operator=(const DayDriver&) = delete;

    // The day as it stands, to read or to set up.
    Day& state() { return day_; }
    const Day& state() const { return day_; }
    Day* operator->() { return &day_; }
    const Day* operator->() const { return &day_; }

    int tick() const { return ticks_; }
    Keys held() const { return held_; }         // the keys of the last tick
    bool quit() const { return quit_; }         // a tick asked to leave (a fresh Escape)
    bool finished() const { return finished_; } // a tick said the day had run its course
    bool over() const { return quit_ || finished_; }
    int music() const { return music_; } // the last track the day asked for
    const std::vector<DayEvent>& log() const { return log_; }

    // One tick with exactly these keys held.
    void step(Keys keys = NO_KEYS);
    // Runs every tick up to and including `last_tick`, each with the keys of
    // the latest script entry whose tick has come (none before the first).
    void run(const DayScript& script, int last_tick);
    // `count` ticks with no key held.
    void idle(int count);
    // A press: one tick with `keys` down, then one with everything up.
    void press(Keys keys = HOLD_SPACE);
    // Presses through the conversation on screen, a press every other tick;
    // the last tick run is the press that ends it. False if it is not over
    // after `limit` presses.
    bool talk_through(int limit = 100);
    // Walks Charles to `x`, one pixel per tick; false if something (an
    // activity, a conversation) holds him before he gets there.
    bool walk_to(int x);
    // Ticks with no key held until `done` holds, at most `limit` of them;
    // false if it never did.
    bool idle_until(const std::function<bool()>& done, int limit);

private:
    void note_changes();

    Day own_;
    Day& day_;
    bool keep_log_;
    int ticks_ = 0;
    Keys held_ = NO_KEYS;
    bool quit_ = false;
    bool finished_ = false;
    int music_ = NO_TRACK;
    GameState last_state_;
    int last_engaged_;
    bool last_lost_[NUM_NEEDS];
    std::vector<DayEvent> log_;
};

// What is wrong with the timing of the day in `log`: every timed state must
// last its own number of ticks (the depression pause 4, the accident pause 3,
// a collapse 30, the lead-in to the close 19, the close 30), and the close
// must begin on the 41st roaming tick after the last need was lost. Empty
// when all is well; a day left with Escape is judged up to that point.
std::string timing_faults(const std::vector<DayEvent>& log);

// Chooses the keys of the next tick, looking at the day as a player would.
using Player = std::function<Keys(const DayDriver&)>;

// Plays one whole day with `player`; false if it had not ended after `limit` ticks.
bool play_day(DayDriver& day, const Player& player, int limit);

// Touches nothing but presses on through every conversation, one press every
// other tick, whenever Charles is not roaming.
Keys idle_player(const DayDriver& day);

// Looks after Charles: walks to the lowest need that can still be met once it
// runs low, starts its activity there, and presses through every conversation.
Keys caring_player(const DayDriver& day);

// Random arrows, confirm presses and, rarely, Escape, each held for a while.
// The same seed plays the same day.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed);
    Keys operator()(const DayDriver& day);

private:
    std::mt19937 rng_;
    Keys arrows_ = NO_KEYS;
    int arrows_left_ = 0;
    Keys confirm_ = NO_KEYS;
    int confirm_left_ = 0;
};

// Watches the rules that hold on every tick of a day: needs within bounds,
// lost needs staying lost, an activity only on its spot and never for a lost
// need, the cursor inside the conversation shown, and so on.
class DayInvariants {
public:
    explicit DayInvariants(const Day& day); // takes the day as it stands, just after entry
    // Empty when every rule holds after this tick, else what broke.
    std::string check();

private:
    const Day& day_;
    int last_numnonnoisy_;
    bool last_lost_[NUM_NEEDS];
};

// Many days of random play, every tick watched.
struct SoakResult {
    long days = 0;
    long ticks = 0;
    long finished = 0;   // days that ran to their close
    long quit = 0;       // days left with Escape
    std::string failure; // the first broken rule or unfinished day, with its day and tick
};
SoakResult soak_days(std::uint32_t seed, long days, int tick_limit);
