// The day's tick: the needs drain and refill, Charles walks between his limits,
// activities start on their spots, empty needs raise their events, and the
// state machine walks through conversations, collapses and the closing scene.
//
// Need levels are single-precision floats: every constant below is a float,
// and every sum is stored as a float before anything compares it.
#include "day/day.h"
#include "screens/screens.h"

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

constexpr int ARRIVAL_TICKS = 5;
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

constexpr int HUNGER = 0; // values of `collapsetype`
constexpr int NO_SLEEP = 1;

void show_conversation(int number) {
    curConversation = PopulateConversation(number);
}

// ---- Start of every tick --------------------------------------------------

void start_of_tick() {
    if (afteractiontimer > 0)
        --afteractiontimer;
    numnonnoisy = 0;
    for (int i = 0; i < NUM_NEEDS; ++i)
        if (!noisebar[i])
            ++numnonnoisy;
    if (numnonnoisy == 2)
        for (float& drain : damounts)
            drain = TWO_NEEDS_DRAIN;
}

// ---- Closing trigger and timed states ---------------------------------------

void closing_trigger() {
    if (gamestate != roaming || numnonnoisy != 0 || lastscenestarted)
        return;
    ++lastcutscenetimer;
    if (lastcutscenetimer > CLOSING_AFTER) {
        gamestate = finaleintro;
        inittimer = FINALE_INTRO_TICKS;
        playmusic(1);
        lastscenestarted = true;
    }
}

void collapse_ends() {
    gamestate = aftermath;
    if (collapsetype == HUNGER) {
        show_conversation(HUNGER_COLLAPSE_TALK);
        noisebar[need_eat] = true; // a feeding tube
    } else {
        show_conversation(SLEEP_COLLAPSE_TALK);
        noisebar[need_sleep] = true; // sedatives
    }
}

void timer_expires() {
    switch (gamestate) {
    case arrival:
        gamestate = talking;
        show_conversation(WELCOME);
        break;
    case finaleintro:
        gamestate = finale;
        show_conversation(CLOSING_TALK);
        break;
    case finaleoutro:
        finishedtitle = true;
        break;
    case collapse:
        collapse_ends();
        break;
    case eventpause:
        gamestate = talking;
        curConversationLine = 0;
        break;
    default:
        break;
    }
}

void timer_step() {
    if (inittimer > 0) {
        --inittimer;
        if (inittimer == 0)
            timer_expires();
    }
}

// ---- Needs, activities and walking --------------------------------------------

void exhaustion_event(int need) {
    switch (need) {
    case need_talk:
        bDepressed = true;
        curConversationLine = 0;
        gamestate = eventpause;
        inittimer = DEPRESSION_PAUSE;
        show_conversation(DEPRESSION_TALK);
        break;
    case need_eat:
        collapsetype = HUNGER;
        gamestate = collapse;
        inittimer = COLLAPSE_TICKS;
        break;
    case need_toilet:
        bWetpants = true;
        curConversationLine = 0;
        gamestate = eventpause;
        inittimer = ACCIDENT_PAUSE;
        show_conversation(ACCIDENT_TALK);
        break;
    case need_sleep:
        collapsetype = NO_SLEEP;
        gamestate = collapse;
        inittimer = COLLAPSE_TICKS;
        break;
    }
}

void activity_completes(int need) {
    if (need == need_eat) {
        px = EATEN_X;
        pdir = false;
    }
    for (float& drain : damounts) {
        const float faster = drain + COMPLETION_RAISE;
        drain = faster;
    }
    engagedwith = -1;
}

// Drains or refills need i; false when it ran dry and raised its event.
bool update_need(int i) {
    if (engagedwith != i) {
        const float drained = amounts[i] - damounts[i];
        amounts[i] = std::max(drained, EMPTY_FLOOR);
        if (amounts[i] <= EMPTY && engagedwith == -1) {
            exhaustion_event(i);
            return false;
        }
    } else {
        const float refilled = amounts[i] + REFILL;
        amounts[i] = refilled;
        if (amounts[i] >= FULL)
            activity_completes(i);
    }
    return true;
}

void walk() {
    if (engagedwith != -1)
        return; // an activity holds Charles on its spot
    const bool left = held(KEY_LEFT);
    const bool right = held(KEY_RIGHT);
    if (left && right)
        return;
    if (left) {
        pdir = false;
        px = std::max(px - 1, MIN_X);
    } else if (right) {
        pdir = true;
        px = std::min(px + 1, MAX_X);
    }
}

// One roaming tick of the needs and of walking; false when a need ran dry,
// which ends the tick there.
bool roaming_update() {
    ++gametimer;
    for (int i = 0; i < NUM_NEEDS; ++i) {
        if (noisebar[i])
            continue;
        if (!update_need(i))
            return false;
    }
    walk();
    return true;
}

// Space or enter newly down; a key held since the last check does not count.
bool confirm_check() {
    return edge(held(KEY_SPACE) || held(KEY_ENTER), spacepressed);
}

void start_nurse_conversation() {
    gamestate = talking;
    curConversationLine = 0;
    show_conversation(nurseconversation + 1);
    ++nurseconversation;
    talkingToNurse = true;
}

// Sleep, or the first time today a word to himself before it; true when
// that word opened a conversation.
bool go_to_bed() {
    if (hasbeentosleep) {
        engagedwith = need_sleep;
        return false;
    }
    gamestate = talking;
    curConversationLine = 0;
    show_conversation(BEDTIME_MONOLOGUE);
    hasbeentosleep = 1;
    goingtosleep = true;
    return true;
}

// Starts what Charles's spot offers; true when that opened a conversation.
bool activity_start() {
    if (gamestate != roaming || afteractiontimer != 0 || numnonnoisy < 2)
        return false;
    const Spot* spot = spot_at(px, pdir);
    if (!spot || noisebar[spot->need])
        return false;
    switch (spot->need) {
    case need_talk:
        if (nurseconversation >= NURSE_CONVERSATIONS)
            return false;
        start_nurse_conversation();
        return true;
    case need_sleep:
        return go_to_bed();
    default:
        engagedwith = spot->need; // eating or the toilet
        return false;
    }
}

// ---- Conversations --------------------------------------------------------------

bool in_conversation() {
    return gamestate == talking || gamestate == finale || gamestate == aftermath;
}

void conversation_ends() {
    if (gamestate == talking) {
        if (goingtosleep) {
            engagedwith = need_sleep;
            goingtosleep = false;
        }
        gamestate = roaming;
    } else if (gamestate == aftermath) {
        gamestate = roaming;
    } else if (gamestate == finale) {
        gamestate = finaleoutro;
        inittimer = FINALE_OUTRO_TICKS;
    }

    if (curconversationnumber == DEPRESSION_TALK)
        noisebar[need_talk] = true;
    afteractiontimer = AFTER_CONVERSATION;
    curConversationLine = 0;
    if (talkingToNurse) {
        amounts[need_talk] = TALKED_TO;
        talkingToNurse = false;
    }
    for (float& drain : damounts) {
        const float faster = drain + CONVERSATION_RAISE;
        drain = faster;
    }
    if (bWetpants) {
        noisebar[need_toilet] = true; // the pads the nurse brings
        bWetpants = false;
    }
    if (engagedwith != need_sleep)
        engagedwith = -1;
}

void conversation_advance() {
    if (!in_conversation())
        return;
    ++curConversationLine;
    // Never past the end, even for a conversation with no lines at all.
    if (curConversationLine >= static_cast<int>(curConversation.size()))
        conversation_ends();
}

void escape_check() {
    if (pressed(KEY_ESC, escpressed))
        quit = true;
}

} // namespace

void LevelLoop::initialize() {
    lastscenestarted = false;
    lastcutscenetimer = 0;

    bWetpants = false;
    talkingToNurse = true;
    nurseconversation = 0;
    bDepressed = false;
    hasbeentosleep = 0;
    goingtosleep = false;
    afteractiontimer = 0;

    numnonnoisy = NUM_NEEDS;
    for (bool& lost : noisebar)
        lost = false;

    spacepressed = true; // a key still held from the title does not count
    engagedwith = -1;
    for (int i = 0; i < NUM_NEEDS; ++i) {
        amounts[i] = 0.9f;
        damounts[i] = 0.0006f;
    }

    gamestate = arrival;
    inittimer = ARRIVAL_TICKS;
    gametimer = 0;

    px = MIN_X; // on the talk spot, facing it
    pdir = false;

    escpressed = true;
    quit = false;
    finishedtitle = false;

    playmusic(0);

    bgs.clear();
    for (int cell = 3; cell >= 0; --cell)
        bgs.push_back(cell);
}

void LevelLoop::logic() {
    start_of_tick();
    closing_trigger();
    timer_step();
    if (gamestate == roaming && !roaming_update())
        return; // a need ran dry: nothing else happens this tick
    const bool press = confirm_check();
    const bool opened_conversation = press && activity_start();
    if (press && !opened_conversation)
        conversation_advance();
    escape_check();
}

bool LevelLoop::quitcondition() {
    return quit || finishedtitle;
}
