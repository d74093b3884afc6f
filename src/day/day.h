// The playable day: Charles's state, his four needs, and the day's state
// machine, as rules of their own. Nothing here knows of the platform: a tick
// takes the keys as the rules read them and says what the platform must do.
// Need indices throughout: 0 talk, 1 eat, 2 toilet, 3 sleep.
#pragma once

#include "talk/talk.h"

#include <vector>

// Values of `gamestate`.
enum class GameState : int {
    arrival = 0,
    roaming = 1,
    talking = 2,
    finaleintro = 3,
    finale = 4,
    finaleoutro = 5,
    collapse = 6,
    aftermath = 7,
    eventpause = 10,
};

// Values of `collapsetype`: what Charles collapsed from.
enum class CollapseType : int {
    hunger = 0,
    no_sleep = 1,
};

// Need indices, fixed throughout the game.
constexpr int need_talk = 0; // company
constexpr int need_eat = 1;
constexpr int need_toilet = 2;
constexpr int need_sleep = 3;
constexpr int NUM_NEEDS = 4;
constexpr int NO_ACTIVITY = -1; // `engagedwith` while Charles is idle

constexpr int MIN_X = 18;              // left walking limit
constexpr int MAX_X = 160 - MIN_X;     // right walking limit, the picture being 160 wide
constexpr int NURSE_CONVERSATIONS = 3; // talks with the nurse a day, at most

// How every day begins.
constexpr float START_LEVEL = 0.9f;    // every need
constexpr float START_DRAIN = 0.0006f; // every drain
constexpr int ARRIVAL_TICKS = 5;       // the welcome comes on the fifth tick

// The music tracks the day asks for.
constexpr int NO_TRACK = -1;
constexpr int DAY_TRACK = 0;   // from the day's start
constexpr int CLOSE_TRACK = 1; // from the start of the closing sequence

// Where each activity is offered: Charles stands with `px` from `from` to
// `to` (both included) and, at the talk spot alone, faces left. One spot per
// need, in need order, which is also the order they are tried in.
struct Spot {
    int need;
    int from, to;     // px
    bool facing_left; // the spot answers only when Charles faces left
};
extern const Spot spots[NUM_NEEDS];
// The spot Charles stands on at x facing that way, or null between spots.
const Spot* spot_at(int x, bool facing_right);

// The whole state of one day. A default-made Day is the day as it begins.
struct Day {
    // Progress of the day
    GameState gamestate = GameState::arrival;
    int inittimer = ARRIVAL_TICKS; // ticks left in a timed state; its expiry fires on reaching 0
    int gametimer = 0;             // roaming ticks so far today
    int afteractiontimer = 0;      // ticks during which no activity can start
    int lastcutscenetimer = 0;     // roaming ticks since no need was left
    bool lastscenestarted = false; // the closing sequence has begun

    // The four needs
    float amounts[NUM_NEEDS] = {START_LEVEL, START_LEVEL, START_LEVEL, START_LEVEL};
    float damounts[NUM_NEEDS] = {START_DRAIN, START_DRAIN, START_DRAIN, START_DRAIN};
    bool noisebar[NUM_NEEDS] = {}; // the need is lost for good
    int numnonnoisy = NUM_NEEDS;   // needs not lost, 0-4
    int engagedwith = NO_ACTIVITY; // need whose activity is under way: NO_ACTIVITY, or 1-3

    // Charles
    int px = MIN_X;          // position, MIN_X to MAX_X; the day begins on the talk spot
    bool pdir = false;       // facing: false left, true right
    bool bDepressed = false; // the talk need ran dry
    bool bWetpants = false;  // the toilet need ran dry, until the accident talk ends
    CollapseType collapsetype = CollapseType::hunger;
    int nurseconversation = 0;   // nurse conversations started today, 0-3
    bool talkingToNurse = true;  // the conversation under way refills the talk need
    bool hasbeentosleep = false; // he has gone to bed today
    bool goingtosleep = false;   // the conversation under way is the bedtime monologue

    // The conversation shown
    Talk talk;

    // The rooms: the rooms-sheet cell of each strip slot, left to right
    std::vector<int> bgs = {3, 2, 1, 0};

    // Key edges: a key still held when the day begins does not count until
    // it has been let go.
    bool spacepressed = true; // space or enter was down at the previous confirm check
    bool escpressed = true;   // escape was down at the previous escape check
};

// The keys of one tick as the day reads them: down on this tick (or pressed
// since the tick before).
struct DayKeys {
    bool left = false;
    bool right = false;
    bool confirm = false; // space or enter
    bool escape = false;
};

// What the platform must do after a step of the day.
struct DayCues {
    int music = NO_TRACK;  // the track to start from its beginning, or NO_TRACK
    bool quit = false;     // a fresh escape: the player leaves the day
    bool finished = false; // the close is over: the day has run its course
};

// Starts a day: every value back to the day's beginning, the conversation
// included; the day's music starts.
DayCues start_day(Day& day);
// One tick of the day.
DayCues day_tick(Day& day, const DayKeys& keys);

// The spot whose activity a confirm press starts now, or null: Charles roams
// idle on a spot whose need is not lost, activities may start (none on the
// ticks just after a conversation, none with fewer than two needs left), and
// the nurse has chats left today.
const Spot* spot_offered(const Day& day);
// Whether the day shows a conversation that confirm presses walk through.
bool in_conversation(const Day& day);
