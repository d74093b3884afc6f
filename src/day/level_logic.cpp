// The day's tick: the needs drain and refill, Charles walks between his limits,
// activities start on their spots, empty needs raise their events, and the
// state machine walks through conversations, collapses and the closing scene.
//
// Need levels are single-precision floats: every constant below is a float,
// and every sum is stored as a float before anything compares it.
#include "day/day.h"

#include <algorithm>

namespace {

constexpr float REFILL = 0.003f;              // per tick, the need whose activity is under way
constexpr float FULL = 0.9999999f;            // 1 - 2^-23: an activity completes at or above it
constexpr float EMPTY = 0.000001f;            // a need at or below it after draining has run dry
constexpr float EMPTY_FLOOR = 0.0f;           // a draining level stops here
constexpr float COMPLETION_RAISE = 0.00015f;  // added to every drain when an activity completes
constexpr float CONVERSATION_RAISE = 0.0003f; // added to every drain when a conversation ends
constexpr float TWO_NEEDS_DRAIN = 0.004f;     // every drain while exactly two needs are left
constexpr float TALKED_TO = 1.0f;             // the talk need after talking to the nurse
constexpr int EATEN_X = 65;                   // where Charles stands up from the table

constexpr int DEPRESSION_PAUSE = 4;
constexpr int ACCIDENT_PAUSE = 3;
constexpr int COLLAPSE_TICKS = 30;
constexpr int FINALE_INTRO_TICKS = 20;
constexpr int FINALE_OUTRO_TICKS = 30;
constexpr int CLOSING_AFTER = 40;     // roaming ticks with no need left before the close
constexpr int AFTER_CONVERSATION = 4; // no activity on the three ticks after a conversation

// Conversation numbers.
constexpr int WELCOME = 0;
constexpr int SLEEP_COLLAPSE_TALK = 4;
constexpr int HUNGER_COLLAPSE_TALK = 5;
constexpr int ACCIDENT_TALK = 6;
constexpr int CLOSING_TALK = 9;
constexpr int BEDTIME_MONOLOGUE = 11;
constexpr int DEPRESSION_TALK = 12;

// A key edge: true when `down` and the flag clear; the flag then follows the key.
bool edge(bool down, bool& flag) {
    const bool press = down && !flag;
    flag = down;
    return press;
}

// One tick of the day: its state, its keys and what it asks of the platform.
class Tick {
public:
    Tick(Day& day, const DayKeys& keys) : d(day), keys(keys) {}
    DayCues run();

private:
    Day& d;
    const DayKeys& keys;
    DayCues cues;

    void show_conversation(int number) {
        d.talk.curConversation = PopulateConversation(number, d.talk);
    }

    void start_of_tick();
    void closing_trigger();
    void collapse_ends();
    void timer_expires();
    void timer_step();
    void exhaustion_event(int need);
    void pause_before(int conversation, int ticks);
    void collapse(CollapseType type);
    void activity_completes(int need);
    bool update_need(int i);
    void walk();
    bool roaming_update();
    bool confirm_check();
    void start_nurse_conversation();
    bool go_to_bed();
    bool activity_start();
    void conversation_ends();
    void conversation_advance();
    void escape_check();
};

// ---- Start of every tick --------------------------------------------------

void Tick::start_of_tick() {
    if (d.afteractiontimer > 0)
        --d.afteractiontimer;
    d.numnonnoisy = 0;
    for (int i = 0; i < NUM_NEEDS; ++i)
        if (!d.noisebar[i])
            ++d.numnonnoisy;
    if (d.numnonnoisy == 2)
        for (float& drain : d.damounts)
            drain = TWO_NEEDS_DRAIN;
}

// ---- Closing trigger and timed states ---------------------------------------

void Tick::closing_trigger() {
    if (d.gamestate != GameState::roaming || d.numnonnoisy != 0 || d.lastscenestarted)
        return;
    ++d.lastcutscenetimer;
    if (d.lastcutscenetimer > CLOSING_AFTER) {
        d.gamestate = GameState::finaleintro;
        d.inittimer = FINALE_INTRO_TICKS;
        cues.music = CLOSE_TRACK;
        d.lastscenestarted = true;
    }
}

void Tick::collapse_ends() {
    d.gamestate = GameState::aftermath;
    if (d.collapsetype == CollapseType::hunger) {
        show_conversation(HUNGER_COLLAPSE_TALK);
        d.noisebar[need_eat] = true; // a feeding tube
    } else {
        show_conversation(SLEEP_COLLAPSE_TALK);
        d.noisebar[need_sleep] = true; // sedatives
    }
}

void Tick::timer_expires() {
    switch (d.gamestate) {
    case GameState::arrival:
        d.gamestate = GameState::talking;
        show_conversation(WELCOME);
        break;
    case GameState::finaleintro:
        d.gamestate = GameState::finale;
        show_conversation(CLOSING_TALK);
        break;
    case GameState::finaleoutro:
        cues.finished = true;
        break;
    case GameState::collapse:
        collapse_ends();
        break;
    case GameState::eventpause:
        d.gamestate = GameState::talking;
        d.talk.curConversationLine = 0;
        break;
    default:
        break;
    }
}

void Tick::timer_step() {
    if (d.inittimer > 0) {
        --d.inittimer;
        if (d.inittimer == 0)
            timer_expires();
    }
}

// ---- Needs, activities and walking --------------------------------------------

// A need run dry: a pause before its conversation, or a collapse.
void Tick::exhaustion_event(int need) {
    switch (need) {
    case need_talk:
        d.bDepressed = true;
        pause_before(DEPRESSION_TALK, DEPRESSION_PAUSE);
        break;
    case need_eat:
        collapse(CollapseType::hunger);
        break;
    case need_toilet:
        d.bWetpants = true;
        pause_before(ACCIDENT_TALK, ACCIDENT_PAUSE);
        break;
    case need_sleep:
        collapse(CollapseType::no_sleep);
        break;
    }
}

void Tick::pause_before(int conversation, int ticks) {
    d.talk.curConversationLine = 0;
    d.gamestate = GameState::eventpause;
    d.inittimer = ticks;
    show_conversation(conversation);
}

void Tick::collapse(CollapseType type) {
    d.collapsetype = type;
    d.gamestate = GameState::collapse;
    d.inittimer = COLLAPSE_TICKS;
}

void Tick::activity_completes(int need) {
    if (need == need_eat) {
        d.px = EATEN_X;
        d.pdir = false;
    }
    for (float& drain : d.damounts) {
        const float faster = drain + COMPLETION_RAISE;
        drain = faster;
    }
    d.engagedwith = NO_ACTIVITY;
}

// Drains or refills need i; false when it ran dry and raised its event.
bool Tick::update_need(int i) {
    if (d.engagedwith != i) {
        const float drained = d.amounts[i] - d.damounts[i];
        d.amounts[i] = std::max(drained, EMPTY_FLOOR);
        if (d.amounts[i] <= EMPTY && d.engagedwith == NO_ACTIVITY) {
            exhaustion_event(i);
            return false;
        }
    } else {
        const float refilled = d.amounts[i] + REFILL;
        d.amounts[i] = refilled;
        if (d.amounts[i] >= FULL)
            activity_completes(i);
    }
    return true;
}

void Tick::walk() {
    if (d.engagedwith != NO_ACTIVITY)
        return; // an activity holds Charles on its spot
    if (keys.left && keys.right)
        return;
    if (keys.left) {
        d.pdir = false;
        d.px = std::max(d.px - 1, MIN_X);
    } else if (keys.right) {
        d.pdir = true;
        d.px = std::min(d.px + 1, MAX_X);
    }
}

// One roaming tick of the needs and of walking; false when a need ran dry,
// which ends the tick there.
bool Tick::roaming_update() {
    ++d.gametimer;
    for (int i = 0; i < NUM_NEEDS; ++i) {
        if (d.noisebar[i])
            continue;
        if (!update_need(i))
            return false;
    }
    walk();
    return true;
}

// Space or enter newly down; a key held since the last check does not count.
bool Tick::confirm_check() {
    return edge(keys.confirm, d.spacepressed);
}

void Tick::start_nurse_conversation() {
    d.gamestate = GameState::talking;
    d.talk.curConversationLine = 0;
    show_conversation(d.nurseconversation + 1);
    ++d.nurseconversation;
    d.talkingToNurse = true;
}

// Sleep, or the first time today a word to himself before it; true when
// that word opened a conversation.
bool Tick::go_to_bed() {
    if (d.hasbeentosleep) {
        d.engagedwith = need_sleep;
        return false;
    }
    d.gamestate = GameState::talking;
    d.talk.curConversationLine = 0;
    show_conversation(BEDTIME_MONOLOGUE);
    d.hasbeentosleep = true;
    d.goingtosleep = true;
    return true;
}

// Starts what Charles's spot offers; true when that opened a conversation.
bool Tick::activity_start() {
    const Spot* spot = spot_offered(d);
    if (!spot)
        return false;
    switch (spot->need) {
    case need_talk:
        start_nurse_conversation();
        return true;
    case need_sleep:
        return go_to_bed();
    default:
        d.engagedwith = spot->need; // eating or the toilet
        return false;
    }
}

// ---- Conversations --------------------------------------------------------------

void Tick::conversation_ends() {
    if (d.gamestate == GameState::talking) {
        if (d.goingtosleep) {
            d.engagedwith = need_sleep;
            d.goingtosleep = false;
        }
        d.gamestate = GameState::roaming;
    } else if (d.gamestate == GameState::aftermath) {
        d.gamestate = GameState::roaming;
    } else if (d.gamestate == GameState::finale) {
        d.gamestate = GameState::finaleoutro;
        d.inittimer = FINALE_OUTRO_TICKS;
    }

    if (d.talk.curconversationnumber == DEPRESSION_TALK)
        d.noisebar[need_talk] = true;
    d.afteractiontimer = AFTER_CONVERSATION;
    d.talk.curConversationLine = 0;
    if (d.talkingToNurse) {
        d.amounts[need_talk] = TALKED_TO;
        d.talkingToNurse = false;
    }
    for (float& drain : d.damounts) {
        const float faster = drain + CONVERSATION_RAISE;
        drain = faster;
    }
    if (d.bWetpants) {
        d.noisebar[need_toilet] = true; // the pads the nurse brings
        d.bWetpants = false;
    }
    if (d.engagedwith != need_sleep)
        d.engagedwith = NO_ACTIVITY;
}

void Tick::conversation_advance() {
    if (!in_conversation(d))
        return;
    ++d.talk.curConversationLine;
    // Never past the end, even for a conversation with no lines at all.
    if (d.talk.curConversationLine >= static_cast<int>(d.talk.curConversation.size()))
        conversation_ends();
}

void Tick::escape_check() {
    if (edge(keys.escape, d.escpressed))
        cues.quit = true;
}

DayCues Tick::run() {
    start_of_tick();
    closing_trigger();
    timer_step();
    if (d.gamestate == GameState::roaming && !roaming_update())
        return cues; // a need ran dry: nothing else happens this tick
    const bool press = confirm_check();
    const bool opened_conversation = press && activity_start();
    if (press && !opened_conversation)
        conversation_advance();
    escape_check();
    return cues;
}

} // namespace

DayCues start_day(Day& day) {
    day = Day{};
    DayCues cues;
    cues.music = DAY_TRACK;
    return cues;
}

DayCues day_tick(Day& day, const DayKeys& keys) {
    return Tick(day, keys).run();
}
