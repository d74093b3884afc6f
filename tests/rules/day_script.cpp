/*
 * Plays the day's rules through day_tick, with held keys turned into DayKeys, and judges what the
 * day did. DayDriver owns or borrows one Day and counts its ticks. It keeps the quit and finished
 * cues, once raised, for good, keeps the last music cue, and can log changes by comparing the day
 * with snapshots it refreshes after each tick. The players read a driver and return the keys for
 * its next tick, which play_day and soak_days feed back into step. DayInvariants keeps its own
 * snapshots and is checked after every tick, while timing_faults reads a finished log and checks
 * how long each timed state lasted.
 */
#include "day_script.h"

#include "frame/sequence.h"

#include <sstream>

// Space and Enter share one confirm flag, so holding both on a tick is a single confirm. Left and
// right are copied separately, so both can be set at once.
DayKeys day_keys(Keys keys) {
    DayKeys day;
    day.left = (keys & HOLD_LEFT) != 0;
    day.right = (keys & HOLD_RIGHT) != 0;
    day.confirm = (keys & (HOLD_SPACE | HOLD_ENTER)) != 0;
    day.escape = (keys & HOLD_ESC) != 0;
    return day;
}

// Prints an event in the form of a brace initializer, for example {12, "talking 0"}.
std::ostream& operator<<(std::ostream& out, const DayEvent& e) {
    return out << "{" << e.tick << ", \"" << e.what << "\"}";
}

// A value that matches none of the cases falls through to a numbered label, so 42 becomes "state
// 42".
std::string state_name(GameState state) {
    switch (state) {
    case GameState::arrival:
        return "arrival";
    case GameState::roaming:
        return "roaming";
    case GameState::talking:
        return "talking";
    case GameState::finaleintro:
        return "finaleintro";
    case GameState::finale:
        return "finale";
    case GameState::finaleoutro:
        return "finaleoutro";
    case GameState::collapse:
        return "collapse";
    case GameState::aftermath:
        return "aftermath";
    case GameState::eventpause:
        return "eventpause";
    }
    return "state " + std::to_string(static_cast<int>(state));
}

// The need must be in [0, NUM_NEEDS); the table has no entry for -1 or anything beyond the last
// need.
std::string need_name(int need) {
    static const char* const names[NUM_NEEDS] = {"talk", "eat", "toilet", "sleep"};
    return names[need];
}

namespace {

// These are the states whose log label gets the conversation number appended, for example
// "aftermath 5". Arrival, roaming and the two finale timers are logged by name alone.
bool shows_conversation(GameState state) {
    return state == GameState::talking || state == GameState::finale ||
           state == GameState::aftermath || state == GameState::eventpause;
}

} // namespace

// ---- The driver ------------------------------------------------------------------

DayDriver::DayDriver(bool keep_log) : DayDriver(own_, keep_log) {}

// start_day sets the given day up afresh, so a Day left over from an earlier driver starts clean.
// The snapshots taken here make the log record only changes that happen after construction.
DayDriver::DayDriver(Day& day, bool keep_log) : day_(day), keep_log_(keep_log) {
    music_ = start_day(day_).music;
    last_state_ = day_.gamestate;
    last_engaged_ = day_.engagedwith;
    for (int i = 0; i < NUM_NEEDS; ++i)
        last_lost_[i] = day_.noisebar[i];
}

void DayDriver::step(Keys keys) {
    // held_ is saved before the tick, so caring_player can see on the next call whether Space was
    // down and release it.
    held_ = keys;
    // Taken before the tick so that the end of the day is logged exactly once, on the tick it
    // happens. Ticks stepped after the end still run.
    const bool was_over = over();
    const DayCues cues = day_tick(day_, day_keys(keys));
    // Both flags are sticky. A later tick that does not raise the cue never clears it.
    quit_ = quit_ || cues.quit;
    finished_ = finished_ || cues.finished;
    if (cues.music != NO_TRACK)
        music_ = cues.music;
    // Counted after day_tick, so the first tick is 1, and every log entry made during a step
    // carries that step's tick number.
    ++ticks_;
    if (keep_log_) {
        note_changes();
        // If quit and finished become true on the same tick, only "quit" is logged.
        if (!was_over && over())
            log_.push_back({ticks_, quit_ ? "quit" : "finished"});
    }
}

// Within a tick the entries come in a fixed order: state change first, then activity, then lost
// needs. A move straight from one activity to another logs only the new need, such as "eat", with
// no "done" entry. A need that comes back is not logged, but its snapshot is still updated.
void DayDriver::note_changes() {
    if (day_.gamestate != last_state_) {
        std::string what = state_name(day_.gamestate);
        if (shows_conversation(day_.gamestate))
            what += " " + std::to_string(day_.talk.curconversationnumber);
        log_.push_back({ticks_, what});
        last_state_ = day_.gamestate;
    }
    if (day_.engagedwith != last_engaged_) {
        if (day_.engagedwith >= 0)
            log_.push_back({ticks_, need_name(day_.engagedwith)});
        else
            log_.push_back({ticks_, "done " + need_name(last_engaged_)});
        last_engaged_ = day_.engagedwith;
    }
    for (int i = 0; i < NUM_NEEDS; ++i) {
        if (day_.noisebar[i] && !last_lost_[i])
            log_.push_back({ticks_, "lost " + need_name(i)});
        last_lost_[i] = day_.noisebar[i];
    }
}

// Every entry is scanned, and the last one in vector order whose tick has come wins, so "latest"
// holds only when the script is sorted by tick. It resumes from the current tick: run(s, 10)
// followed by run(s, 12) plays ticks 11 and 12 only, and a last_tick that has already passed runs
// nothing.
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

// The up tick is there because a key that stays down counts as only one press, so the next press()
// is fresh.
void DayDriver::press(Keys keys) {
    step(keys);
    step();
}

// limit counts presses. When the Space tick ends the conversation, no release follows, so Space is
// still held afterwards. With no conversation on screen it runs nothing and returns true.
bool DayDriver::talk_through(int limit) {
    for (int i = 0; i < limit && in_conversation(day_); ++i) {
        step(HOLD_SPACE);
        if (in_conversation(day_))
            step();
    }
    return !in_conversation(day_);
}

// A target beyond a wall, an activity or a conversation stops him. The first tick on which px does
// not change ends the walk, after he has turned toward the target. He always ends facing the way
// he last walked.
bool DayDriver::walk_to(int x) {
    while (day_.px != x) {
        const int from = day_.px;
        step(day_.px > x ? HOLD_LEFT : HOLD_RIGHT);
        if (day_.px == from)
            return false; // held where he is
    }
    return true;
}

// done is checked before each step and once more after the last one, so at most limit ticks run. A
// condition that already holds runs no tick.
bool DayDriver::idle_until(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done())
            return true;
        step();
    }
    return done();
}

// limit is compared with the driver's total tick count, which includes any ticks played before
// this call.
bool play_day(DayDriver& day, const Player& player, int limit) {
    while (!day.over() && day.tick() < limit)
        day.step(player(day));
    return day.over();
}

// ---- Players -------------------------------------------------------------------

Keys idle_player(const DayDriver& day) {
    // Outside roaming, Space is held whenever the next tick's number is even, so every press
    // follows a tick with the key up.
    if (day->gamestate == GameState::roaming)
        return NO_KEYS;
    return (day.tick() + 1) % 2 == 0 ? HOLD_SPACE : NO_KEYS; // pressed on even ticks
}

namespace {

// Where the caring player stands to meet each need: the middle of its spot.
int spot_x(int need) {
    // Integer midpoint of the need's spot, rounded down.
    return (spots[need].from + spots[need].to) / 2;
}

// A lost need can never be met. Talk also stops once the nurse has had her three chats, which
// matches the invariant's 0..3 range for nurseconversation.
bool can_meet(const Day& d, int need) {
    if (d.noisebar[need])
        return false;
    return need != need_talk || d.nurseconversation < 3;
}

// The need to see to next, or -1 while all are well enough. A chat is short,
// so he goes to the nurse first once company runs low.
int most_urgent_need(const Day& d) {
    // Talk goes first whenever it is below 0.5, even when another need is lower. Among eat, toilet
    // and sleep, the lowest one below 0.8 wins, and a tie keeps the earlier need. For example, eat
    // 0.7, toilet 0.6 and sleep 0.75 give toilet.
    if (can_meet(d, need_talk) && d.amounts[need_talk] < 0.5f)
        return need_talk;
    int urgent = -1;
    for (int i = need_eat; i < NUM_NEEDS; ++i)
        if (can_meet(d, i) && d.amounts[i] < 0.8f &&
            (urgent < 0 || d.amounts[i] < d.amounts[urgent]))
            urgent = i;
    return urgent;
}

} // namespace

Keys caring_player(const DayDriver& day) {
    const Day& d = day.state();
    // If Space was down on the last tick the player releases it, so it presses on every other tick
    // at most.
    const Keys press = (day.held() & HOLD_SPACE) ? NO_KEYS : HOLD_SPACE;
    if (in_conversation(d))
        return press;
    // With fewer than two needs left the player starts nothing. It also waits while a state other
    // than roaming is shown or an activity is still running.
    if (d.gamestate != GameState::roaming || d.engagedwith != -1 || d.numnonnoisy < 2)
        return NO_KEYS;
    const int need = most_urgent_need(d);
    if (need < 0)
        return NO_KEYS;
    const int x = spot_x(need);
    // The nurse's spot answers only when he faces left, so while he faces right he is sent left
    // even when he is already on the spot.
    if (d.px > x || (need == need_talk && d.pdir))
        return HOLD_LEFT;
    if (d.px < x)
        return HOLD_RIGHT;
    // On the spot, it waits out afteractiontimer before pressing, because a press during that
    // count starts nothing.
    return d.afteractiontimer > 0 ? NO_KEYS : press;
}

RandomPlayer::RandomPlayer(std::uint32_t seed) : rng_(seed) {}

// Each draw comes from rng_ in a fixed order, so any change to the order or count of draws changes
// every seeded day.
Keys RandomPlayer::operator()(const DayDriver&) {
    // Six entries: left and right each have a 1 in 3 chance, nothing and both arrows 1 in 6 each.
    static const Keys arrow_choices[] = {NO_KEYS,   HOLD_LEFT, HOLD_RIGHT, HOLD_LEFT | HOLD_RIGHT,
                                         HOLD_LEFT, HOLD_RIGHT};
    static const Keys confirm_choices[] = {HOLD_SPACE, HOLD_ENTER, HOLD_SPACE | HOLD_ENTER};
    // The check reads the count before decrementing it, so a choice drawn with a count of k lasts
    // k + 1 calls. The first call always draws, because the count starts at 0.
    if (arrows_left_-- <= 0) {
        arrows_ = arrow_choices[rng_() % 6];
        arrows_left_ = static_cast<int>(rng_() % 60);
    }
    if (confirm_left_-- <= 0) {
        // The confirm keys go down with a 1 in 4 chance and stay down for 1 to 3 calls; otherwise
        // they stay up for 1 to 12 calls.
        const bool down = rng_() % 4 == 0;
        confirm_ = down ? confirm_choices[rng_() % 3] : NO_KEYS;
        confirm_left_ = static_cast<int>(rng_() % (down ? 3 : 12));
    }
    // Escape is drawn fresh on every call, with a 1 in 50000 chance, and lasts one tick.
    const bool escape = rng_() % 50000 == 0;
    return arrows_ | confirm_ | (escape ? HOLD_ESC : NO_KEYS);
}

// ---- Invariants --------------------------------------------------------------------

DayInvariants::DayInvariants(const Day& day) : day_(day), last_numnonnoisy_(day.numnonnoisy) {
    // Needs already lost when the watch starts count as lost, so one that comes back afterwards is
    // reported.
    for (int i = 0; i < NUM_NEEDS; ++i)
        last_lost_[i] = day.noisebar[i];
}

namespace {

// Both bounds are inclusive.
bool on_spot_of(int px, int need) {
    return px >= spots[need].from && px <= spots[need].to;
}

bool known_state(GameState state) {
    // Accepts any value from arrival through aftermath in the enum's numbering, plus eventpause. A
    // new state must fall in that range, or be added here, to pass the check.
    const int value = static_cast<int>(state);
    return (value >= static_cast<int>(GameState::arrival) &&
            value <= static_cast<int>(GameState::aftermath)) ||
           state == GameState::eventpause;
}

} // namespace

// Every rule is checked on every call, so one tick can report several breaks, each followed by ";
// ". The snapshots are updated as the checks go, so each call compares the day with the previous
// call.
std::string DayInvariants::check() {
    const Day& d = day_;
    std::string broken; // stays empty, and cheap, while all is well
    auto note = [&broken](const std::string& what) { broken += what + "; "; };
    for (int i = 0; i < NUM_NEEDS; ++i) {
        // A full need's activity can be started again and completes on the next
        // tick; while the drain is below the refill, each such restart leaves
        // the level a little higher, but the drains grow with every completion
        // and the level never gets as far as 1.02.
        if (!(d.amounts[i] >= 0.0f && d.amounts[i] < 1.02f))
            note(need_name(i) + " level " + std::to_string(d.amounts[i]) + " out of bounds");
        // Lost needs must stay lost for the rest of the day.
        if (last_lost_[i] && !d.noisebar[i])
            note(need_name(i) + " came back after it was lost");
        last_lost_[i] = d.noisebar[i];
    }
    // Unlike the other needs, talk has no margin above 1.0.
    if (d.amounts[need_talk] > 1.0f)
        note("talk above 1.0");
    // The count of needs left may only fall or stay the same.
    if (d.numnonnoisy > last_numnonnoisy_)
        note("numnonnoisy rose from " + std::to_string(last_numnonnoisy_) + " to " +
             std::to_string(d.numnonnoisy));
    last_numnonnoisy_ = d.numnonnoisy;
    // Only eat, toilet and sleep are activities. Talk is never engaged, because the nurse is a
    // conversation.
    if (d.engagedwith != -1) {
        if (d.engagedwith < need_eat || d.engagedwith > need_sleep)
            note("engagedwith " + std::to_string(d.engagedwith));
        else if (d.noisebar[d.engagedwith])
            note("busy with lost need " + need_name(d.engagedwith));
        else if (!on_spot_of(d.px, d.engagedwith))
            note("busy with " + need_name(d.engagedwith) + " off its spot at " +
                 std::to_string(d.px));
    }
    if (d.px < MIN_X || d.px > MAX_X)
        note("px " + std::to_string(d.px));
    if (!known_state(d.gamestate))
        note("gamestate " + std::to_string(static_cast<int>(d.gamestate)));
    if (in_conversation(d)) {
        const int lines = static_cast<int>(d.talk.curConversation.size());
        // The line index is checked only while a conversation is on screen, because outside one it
        // may point anywhere.
        if (d.talk.curConversationLine < 0 || d.talk.curConversationLine >= lines)
            note("line " + std::to_string(d.talk.curConversationLine) + " of " +
                 std::to_string(lines));
    }
    if (d.nurseconversation < 0 || d.nurseconversation > 3)
        note("nurseconversation " + std::to_string(d.nurseconversation));
    if (d.afteractiontimer < 0 || d.afteractiontimer > 4)
        note("afteractiontimer " + std::to_string(d.afteractiontimer));
    return broken;
}

SoakResult soak_days(std::uint32_t seed, long days, int tick_limit) {
    SoakResult result;
    // Each day takes its seed from this generator, so a seed and a day count always replay the
    // same run. soak_days stops after the first day that fails.
    std::mt19937 seeds(seed);
    for (long d = 0; d < days && result.failure.empty(); ++d) {
        RandomPlayer player(seeds());
        // No log is kept, because only the invariants are watched.
        DayDriver day(false);
        DayInvariants rules(day.state());
        while (!day.over() && day.tick() < tick_limit) {
            day.step(player(day));
            const std::string broken = rules.check();
            if (!broken.empty()) {
                result.failure = "day " + std::to_string(d) + " tick " +
                                 std::to_string(day.tick()) + ": " + broken;
                break;
            }
        }
        // The failing day's ticks and the day itself are counted as well.
        result.ticks += day.tick();
        ++result.days;
        // A day still running at tick_limit is reported only when no rule broke first.
        if (result.failure.empty() && !day.over())
            result.failure = "day " + std::to_string(d) + " still going after " +
                             std::to_string(tick_limit) + " ticks";
        // A day that both finished and quit is counted as finished.
        if (day.finished())
            ++result.finished;
        else if (day.quit())
            ++result.quit;
    }
    return result;
}

// ---- Timings ------------------------------------------------------------------------

namespace {

bool is_state_change(const DayEvent& e) {
    static const char* const states[] = {"arrival",    "roaming",     "talking",  "finaleintro",
                                         "finale",     "finaleoutro", "collapse", "aftermath",
                                         "eventpause", "finished",    "quit"};
    // The label up to its first space, so "talking 12" gives "talking". A label with no space is
    // used whole. Activities and losses such as "eat", "done eat" and "lost eat" match nothing.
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

// entered is the full log label, including any conversation number. ticks is the required gap
// between that entry and the next state change.
struct TimedState {
    const char* entered;
    const char* left_for; // an alternative is separated by '|'
    int ticks;
};
// For example, "eventpause 12" logged at tick 100 must be followed by "talking 12" at tick 104,
// and by no other state change in between.
const TimedState timed_states[] = {
    {"eventpause 12", "talking 12", 4},
    {"eventpause 6", "talking 6", 3},
    {"collapse", "aftermath 4|aftermath 5", 30},
    {"finaleintro", "finale 9", 19},
    {"finaleoutro", "finished", 30},
};

bool one_of(const std::string& what, const std::string& choices) {
    size_t start = 0;
    while (true) {
        // When no bar is left, find gives npos, and substr then takes the rest of the string. For
        // "aftermath 4|aftermath 5" and "aftermath 5", the first piece fails, start moves past the
        // bar, and the second piece matches.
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
    // The log is in tick order, so at entry k this holds the tick of the latest "lost ..." entry
    // at or before k.
    int last_loss = -1;
    for (size_t k = 0; k < log.size(); ++k) {
        // rfind with position 0 only matches at the start, so this is a prefix test.
        if (log[k].what.rfind("lost ", 0) == 0)
            last_loss = log[k].tick;
        for (const TimedState& t : timed_states) {
            if (log[k].what != t.entered)
                continue;
            const DayEvent* next = next_change(log, k);
            // A day left with Escape, or a log that ends, leaves the last timed state unjudged.
            if (!next || next->what == "quit")
                continue;
            if (!one_of(next->what, t.left_for) || next->tick != log[k].tick + t.ticks)
                faults << log[k] << " then " << *next << "; ";
        }
        if (log[k].what == "finaleintro") {
            // the 41st roaming tick once the last need is gone
            int back_to_roaming = -1;
            for (size_t j = 0; j < k; ++j)
                if (log[j].what == "roaming" && log[j].tick >= last_loss && back_to_roaming < 0)
                    back_to_roaming = log[j].tick;
            // For example, a last loss at tick 3000 and roaming again at 3020 require
            // "finaleintro" at 3061. A close with no logged loss before it is always reported.
            if (last_loss < 0 || back_to_roaming < 0 || log[k].tick != back_to_roaming + 41)
                faults << "closing at " << log[k].tick << ", last need lost at " << last_loss
                       << ", roaming again at " << back_to_roaming << "; ";
        }
    }
    return faults.str();
}
