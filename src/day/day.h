// The playable day: Charles's state, his four needs, and the day's state
// machine. Need indices throughout: 0 talk, 1 eat, 2 toilet, 3 sleep.
#pragma once

#include "frame/frame.h"
#include "talk/talk.h"

#include <vector>

// Values of `gamestate`.
enum : int {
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

// Need indices, fixed throughout the game.
enum : int {
    need_talk = 0, // company
    need_eat = 1,
    need_toilet = 2,
    need_sleep = 3,
};

constexpr int NUM_NEEDS = 4;
constexpr int MIN_X = 18;              // left walking limit
extern const int MAX_X;                // right walking limit, 160 - MIN_X
constexpr int NURSE_CONVERSATIONS = 3; // talks with the nurse a day, at most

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

// Progress of the day
extern int gamestate;         // arrival .. eventpause
extern int inittimer;         // ticks left in a timed state; its expiry fires on reaching 0
extern int gametimer;         // roaming ticks so far today
extern int afteractiontimer;  // ticks during which no activity can start
extern int lastcutscenetimer; // roaming ticks since no need was left
extern bool lastscenestarted; // the closing sequence has begun

// The four needs
extern float amounts[NUM_NEEDS];  // level, 0.0 empty to 1.0 full
extern float damounts[NUM_NEEDS]; // drained per roaming tick
extern bool noisebar[NUM_NEEDS];  // the need is lost for good
extern int numnonnoisy;           // needs not lost, 0-4
extern int engagedwith;           // need whose activity is under way: -1 none, 1-3

// Charles
extern int px;                // position, MIN_X to MAX_X
extern bool pdir;             // facing: false left, true right
extern bool bDepressed;       // the talk need ran dry
extern bool bWetpants;        // the toilet need ran dry, until the accident talk ends
extern int collapsetype;      // 0 hunger, 1 lack of sleep
extern int nurseconversation; // nurse conversations started today, 0-3
extern bool talkingToNurse;   // the conversation under way refills the talk need
extern int hasbeentosleep;    // 0 or 1: he has gone to bed today
extern bool goingtosleep;     // the conversation under way is the bedtime monologue

// The conversation shown
extern Conversation curConversation; // replaced whole by PopulateConversation's list
extern int curConversationLine;      // index of the line shown
extern int curconversationnumber;    // number of the conversation built last

// The rooms
extern std::vector<int> bgs; // rooms-sheet cell of each strip slot, left to right

extern bool spacepressed; // space or enter was down at the previous confirm check

// The day as a scene.
struct LevelLoop {
    static void initialize();
    static void logic();
    static void draw();
    static bool quitcondition();
};
