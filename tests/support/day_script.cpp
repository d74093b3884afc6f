/*
 * Drives the day's level loop from tests without a screen: DayDriver sets key[] for each step,
 * runs LevelLoop::logic once and, when asked, logs changes of state, of engagement and of lost
 * needs as ticked events. A player maps the driver to the keys for its next tick, and play_day and
 * soak_days feed those keys into step until the day is over. DayInvariants checks the globals
 * after a tick against the day's rules and against its own record of the tick before, so it has to
 * be made at the start of a day and checked after every tick. timing_faults then reads a kept log
 * and checks how long certain states lasted.
 */
#include "day_script.h"

#include "frame/sequence.h"

#include <sstream>

void hold_keys(Keys keys) {
    key[KEY_LEFT] = (keys & HOLD_LEFT) ? 1 : 0;
    key[KEY_RIGHT] = (keys & HOLD_RIGHT) ? 1 : 0;
    key[KEY_SPACE] = (keys & HOLD_SPACE) ? 1 : 0;
    key[KEY_ENTER] = (keys & HOLD_ENTER) ? 1 : 0;
    key[KEY_ESC] = (keys & HOLD_ESC) ? 1 : 0;
}

// Writes an event as a brace initializer, the tick and then the quoted text, for example {120,
// "lost eat"}.
std::ostream& operator<<(std::ostream& out, const DayEvent& e) {
    return out << "{" << e.tick << ", \"" << e.what << "\"}";
}

// A state outside the named ones still prints, as its number.
std::string state_name(int state) {
    switch (state) {
    case arrival:
        return "arrival";
    case roaming:
        return "roaming";
    case talking:
        return "talking";
    case finaleintro:
        return "finaleintro";
    case finale:
        return "finale";
    case finaleoutro:
        return "finaleoutro";
    case collapse:
        return "collapse";
    case aftermath:
        return "aftermath";
    case eventpause:
        return "eventpause";
    }
    return "state " + std::to_string(state);
}

// need must lie in 0..NUM_NEEDS-1; the names follow the order of the need indices.
std::string need_name(int need) {
    static const char* const names[NUM_NEEDS] = {"talk", "eat", "toilet", "sleep"};
    return names[need];
}

namespace {

// The states in which talk_through and the players press Space to move the conversation on.
bool in_conversation() {
    return gamestate == talking || gamestate == finale || gamestate == aftermath;
}

// Adds eventpause to the conversation states, so that its log entry also carries the conversation
// number.
bool shows_conversation(int state) {
    return state == talking || state == finale || state == aftermath || state == eventpause;
}

} // namespace

// ---- The driver ------------------------------------------------------------------

DayDriver::DayDriver(bool keep_log) : keep_log_(keep_log) {
    // Keys are released before initialize, so no key left down by an earlier driver reaches the
    // new day.
    hold_keys(NO_KEYS);
    LevelLoop::initialize();
    // The last_ fields start from the fresh day, so note_changes logs only what the ticks change
    // and not the starting state.
    last_state_ = gamestate;
    last_engaged_ = engagedwith;
    for (int i = 0; i < NUM_NEEDS; ++i)
        last_lost_[i] = noisebar[i];
}

void DayDriver::step(Keys keys) {
    hold_keys(keys);
    held_ = keys;
    // Read before the tick, so that the log marks the single tick on which the day ended, as quit
    // or as finished by the quit global.
    const bool was_over = over();
    LevelLoop::logic();
    ++ticks_;
    if (keep_log_) {
        note_changes();
        if (!was_over && over())
            log_.push_back({ticks_, quit ? "quit" : "finished"});
    }
}

void DayDriver::note_changes() {
    // A conversation state is logged with its number, for example "talking 12".
    if (gamestate != last_state_) {
        std::string what = state_name(gamestate);
        if (shows_conversation(gamestate))
            what += " " + std::to_string(curconversationnumber);
        log_.push_back({ticks_, what});
        last_state_ = gamestate;
    }
    // engagedwith is -1 when nothing is under way; a change to -1 logs "done" with the need just
    // left, and any other change logs the new need's name.
    if (engagedwith != last_engaged_) {
        if (engagedwith >= 0)
            log_.push_back({ticks_, need_name(engagedwith)});
        else
            log_.push_back({ticks_, "done " + need_name(last_engaged_)});
        last_engaged_ = engagedwith;
    }
    // Only the tick on which a need turns lost is logged, found by comparing noisebar with its
    // value on the previous tick.
    for (int i = 0; i < NUM_NEEDS; ++i) {
        if (noisebar[i] && !last_lost_[i])
            log_.push_back({ticks_, "lost " + need_name(i)});
        last_lost_[i] = noisebar[i];
    }
}

// Each tick takes the keys of the last entry, in script order, whose tick is at or before it;
// before the first entry no key is held. With {{5, left}, {9, none}} run to 10, ticks 1-4 hold
// nothing, 5-8 hold left and 9-10 nothing.
void DayDriver::run(const DayScript& script, int last_tick) {
    while (ticks_ < last_tick) {
        const int next = ticks_ + 1;
        Keys keys = NO_KEYS;
        for (const Held& h : script)
            if (h.tick <= next)
                keys = h.keys;
        step(keys);
    }
}

void DayDriver::idle(int count) {
    for (int i = 0; i < count; ++i)
        step();
}

// One tick down and one tick up, so the next press starts again from the key up.
void DayDriver::press(Keys keys) {
    step(keys);
    step();
}

// Each round is Space and then, if the conversation goes on, a tick with no key, so every line
// sees a fresh press; the result says whether it ended within limit rounds.
bool DayDriver::talk_through(int limit) {
    for (int i = 0; i < limit && in_conversation(); ++i) {
        step(HOLD_SPACE);
        if (in_conversation())
            step();
    }
    return !in_conversation();
}

// Steps one tick at a time toward x and returns false on the first tick that leaves px unchanged.
bool DayDriver::walk_to(int x) {
    while (px != x) {
        const int from = px;
        step(px > x ? HOLD_LEFT : HOLD_RIGHT);
        if (px == from)
            return false; // held where he is
    }
    return true;
}

// done is checked before each tick and once more after the last one, so a limit of 0 only checks
// it.
bool DayDriver::idle_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        step();
    }
    return done();
}

// True when the day ended before tick limit; the player is asked for each tick's keys as the
// driver stands.
bool play_day(DayDriver& day, const Player& player, int limit) {
    while (!day.over() && day.tick() < limit)
        day.step(player(day));
    return day.over();
}

// ---- Players -------------------------------------------------------------------

Keys idle_player(const DayDriver& day) {
    // Never walks; outside roaming it presses Space on every other tick, so conversations and
    // pauses move on.
    if (gamestate == roaming)
        return NO_KEYS;
    return (day.tick() + 1) % 2 == 0 ? HOLD_SPACE : NO_KEYS; // pressed on even ticks
}

namespace {

// Where the caring player stands to meet each need: the middle of its spot.
int spot_x(int need) {
    // The midpoint, with integer division: a spot from 10 to 15 gives 12.
    return (spots[need].from + spots[need].to) / 2;
}

// A lost need cannot be met, and talk no longer can once nurseconversation reaches 3.
bool can_meet(int need) {
    if (noisebar[need])
        return false;
    return need != need_talk || nurseconversation < 3;
}

// The need to see to next, or -1 while all are well enough. A chat is short,
// so he goes to the nurse first once company runs low.
int most_urgent_need() {
    // Talk comes first when it is below half and can still be met; otherwise the lowest of the
    // other needs under 0.8 wins, the lower index on ties. For eat 0.7, toilet 0.6 and sleep 0.9
    // that is toilet.
    if (can_meet(need_talk) && amounts[need_talk] < 0.5f)
        return need_talk;
    int urgent = -1;
    for (int i = need_eat; i < NUM_NEEDS; ++i)
        if (can_meet(i) && amounts[i] < 0.8f && (urgent < 0 || amounts[i] < amounts[urgent]))
            urgent = i;
    return urgent;
}

} // namespace

Keys caring_player(const DayDriver& day) {
    // Compared with last tick's keys, so Space is down only on every second tick and each press is
    // a fresh one.
    const Keys press = (day.held() & HOLD_SPACE) ? NO_KEYS : HOLD_SPACE;
    if (in_conversation())
        return press;
    // Does nothing during other states, during an activity or while numnonnoisy is below 2.
    if (gamestate != roaming || engagedwith != -1 || numnonnoisy < 2)
        return NO_KEYS;
    const int need = most_urgent_need();
    if (need < 0)
        return NO_KEYS;
    const int x = spot_x(need);
    // For talk a non-zero pdir also gives left, even when already at x.
    if (px > x || (need == need_talk && pdir))
        return HOLD_LEFT;
    if (px < x)
        return HOLD_RIGHT;
    // At x, presses only once afteractiontimer has run out.
    return afteractiontimer > 0 ? NO_KEYS : press;
}

RandomPlayer::RandomPlayer(std::uint32_t seed) : rng_(seed) {}

// Each arrow choice is held for 1 to 60 ticks, and single arrows come up twice as often as none or
// both. At the end of its period the confirm keys go down with odds of 1 in 4, for 1 to 3 ticks,
// and otherwise stay up for 1 to 12 ticks; Escape comes on 1 tick in 50000.
Keys RandomPlayer::operator()(const DayDriver&) {
    static const Keys arrow_choices[] = {NO_KEYS,   HOLD_LEFT, HOLD_RIGHT, HOLD_LEFT | HOLD_RIGHT,
                                         HOLD_LEFT, HOLD_RIGHT};
    static const Keys confirm_choices[] = {HOLD_SPACE, HOLD_ENTER, HOLD_SPACE | HOLD_ENTER};
    if (arrows_left_-- <= 0) {
        arrows_ = arrow_choices[rng_() % 6];
        arrows_left_ = static_cast<int>(rng_() % 60);
    }
    if (confirm_left_-- <= 0) {
        const bool down = rng_() % 4 == 0;
        confirm_ = down ? confirm_choices[rng_() % 3] : NO_KEYS;
        confirm_left_ = static_cast<int>(rng_() % (down ? 3 : 12));
    }
    const bool escape = rng_() % 50000 == 0;
    return arrows_ | confirm_ | (escape ? HOLD_ESC : NO_KEYS);
}

// ---- Invariants --------------------------------------------------------------------

DayInvariants::DayInvariants() : last_numnonnoisy_(numnonnoisy) {
    // Starts from the globals as they are, so it must be made after the day is set up.
    for (int i = 0; i < NUM_NEEDS; ++i)
        last_lost_[i] = noisebar[i];
}

namespace {

bool on_spot_of(int need) {
    return px >= spots[need].from && px <= spots[need].to;
}

bool known_state(int state) {
    return (state >= arrival && state <= aftermath) || state == eventpause;
}

} // namespace

std::string DayInvariants::check() {
    std::string broken; // stays empty, and cheap, while all is well
    auto note = [&broken](const std::string& what) { broken += what + "; "; };
    for (int i = 0; i < NUM_NEEDS; ++i) {
        // A full need's activity can be started again and completes on the next
        // tick; while the drain is below the refill, each such restart leaves
        // the level a little higher, but the drains grow with every completion
        // and the level never gets as far as 1.02.
        if (!(amounts[i] >= 0.0f && amounts[i] < 1.02f))
            note(need_name(i) + " level " + std::to_string(amounts[i]) + " out of bounds");
        // A lost need must stay lost.
        if (last_lost_[i] && !noisebar[i])
            note(need_name(i) + " came back after it was lost");
        last_lost_[i] = noisebar[i];
    }
    if (amounts[need_talk] > 1.0f)
        note("talk above 1.0");
    // numnonnoisy may only fall.
    if (numnonnoisy > last_numnonnoisy_)
        note("numnonnoisy rose from " + std::to_string(last_numnonnoisy_) + " to " +
             std::to_string(numnonnoisy));
    last_numnonnoisy_ = numnonnoisy;
    // An activity must be eat, toilet or sleep, on a need that is not lost, with px inside its
    // spot.
    if (engagedwith != -1) {
        if (engagedwith < need_eat || engagedwith > need_sleep)
            note("engagedwith " + std::to_string(engagedwith));
        else if (noisebar[engagedwith])
            note("busy with lost need " + need_name(engagedwith));
        else if (!on_spot_of(engagedwith))
            note("busy with " + need_name(engagedwith) + " off its spot at " + std::to_string(px));
    }
    if (px < MIN_X || px > MAX_X)
        note("px " + std::to_string(px));
    if (!known_state(gamestate))
        note("gamestate " + std::to_string(gamestate));
    // During a conversation the line index must lie inside curConversation, so an empty
    // conversation fails here.
    if (in_conversation()) {
        const int lines = static_cast<int>(curConversation.size());
        if (curConversationLine < 0 || curConversationLine >= lines)
            note("line " + std::to_string(curConversationLine) + " of " + std::to_string(lines));
    }
    if (nurseconversation < 0 || nurseconversation > 3)
        note("nurseconversation " + std::to_string(nurseconversation));
    // afteractiontimer stays within 0 to 4.
    if (afteractiontimer < 0 || afteractiontimer > 4)
        note("afteractiontimer " + std::to_string(afteractiontimer));
    return broken;
}

// Each day gets its own RandomPlayer seeded from one mt19937, so the same seed and count of days
// replay the same days. The run stops at the first failure, and that day's ticks still count. A
// day counts as finished when finishedtitle is set, and otherwise as quit when quit is set.
SoakResult soak_days(std::uint32_t seed, long days, int tick_limit) {
    SoakResult result;
    std::mt19937 seeds(seed);
    for (long d = 0; d < days && result.failure.empty(); ++d) {
        RandomPlayer player(seeds());
        // Without a log, so a tick costs only the step and the rule check.
        DayDriver day(false);
        DayInvariants rules;
        while (!day.over() && day.tick() < tick_limit) {
            day.step(player(day));
            const std::string broken = rules.check();
            if (!broken.empty()) {
                result.failure = "day " + std::to_string(d) + " tick " +
                                 std::to_string(day.tick()) + ": " + broken;
                break;
            }
        }
        result.ticks += day.tick();
        ++result.days;
        if (result.failure.empty() && !day.over())
            result.failure = "day " + std::to_string(d) + " still going after " +
                             std::to_string(tick_limit) + " ticks";
        if (finishedtitle)
            ++result.finished;
        else if (quit)
            ++result.quit;
    }
    return result;
}

// ---- Timings ------------------------------------------------------------------------

namespace {

// True when the event's first word names a state, "finished" or "quit"; need events such as "lost
// eat" or "done eat" are not changes.
bool is_state_change(const DayEvent& e) {
    static const char* const states[] = {"arrival",    "roaming",     "talking",  "finaleintro",
                                         "finale",     "finaleoutro", "collapse", "aftermath",
                                         "eventpause", "finished",    "quit"};
    const std::string first = e.what.substr(0, e.what.find(' '));
    for (const char* s : states)
        if (first == s)
            return true;
    return false;
}

// The change of state after log[k], or null when the log ends first.
const DayEvent* next_change(const std::vector<DayEvent>& log, size_t k) {
    for (size_t j = k + 1; j < log.size(); ++j)
        if (is_state_change(log[j]))
            return &log[j];
    return nullptr;
}

struct TimedState {
    const char* entered;
    const char* left_for; // an alternative is separated by '|'
    int ticks;
};
// After the entered event, the next change of state must be one of left_for, exactly ticks later:
// a "collapse" at tick 100 must be followed by "aftermath 4" or "aftermath 5" at 130.
const TimedState timed_states[] = {
    {"eventpause 12", "talking 12", 4},
    {"eventpause 6", "talking 6", 3},
    {"collapse", "aftermath 4|aftermath 5", 30},
    {"finaleintro", "finale 9", 19},
    {"finaleoutro", "finished", 30},
};

// Compares each piece between bars as a whole: "aftermath 4|aftermath 5" matches "aftermath 5" but
// not "aftermath".
bool one_of(const std::string& what, const std::string& choices) {
    size_t start = 0;
    while (true) {
        const size_t bar = choices.find('|', start);
        if (choices.substr(start, bar - start) == what)
            return true;
        if (bar == std::string::npos)
            return false;
        start = bar + 1;
    }
}

} // namespace

std::string timing_faults(const std::vector<DayEvent>& log) {
    std::ostringstream faults;
    int last_loss = -1;
    for (size_t k = 0; k < log.size(); ++k) {
        if (log[k].what.rfind("lost ", 0) == 0)
            last_loss = log[k].tick;
        for (const TimedState& t : timed_states) {
            if (log[k].what != t.entered)
                continue;
            const DayEvent* next = next_change(log, k);
            // A log that ends, or ends with quit, before the next change is not counted as a
            // fault.
            if (!next || next->what == "quit")
                continue;
            if (!one_of(next->what, t.left_for) || next->tick != log[k].tick + t.ticks)
                faults << log[k] << " then " << *next << "; ";
        }
        // last_loss is the latest loss up to this entry, and back_to_roaming is the first roaming
        // at or after it. With a loss at 500 and roaming at 520, finaleintro must come at 561.
        if (log[k].what == "finaleintro") {
            // the 41st roaming tick once the last need is gone
            int back_to_roaming = -1;
            for (size_t j = 0; j < k; ++j)
                if (log[j].what == "roaming" && log[j].tick >= last_loss && back_to_roaming < 0)
                    back_to_roaming = log[j].tick;
            if (last_loss < 0 || back_to_roaming < 0 || log[k].tick != back_to_roaming + 41)
                faults << "closing at " << log[k].tick << ", last need lost at " << last_loss
                       << ", roaming again at " << back_to_roaming << "; ";
        }
    }
    // Empty when every timing held; each fault ends with "; ".
    return faults.str();
}
