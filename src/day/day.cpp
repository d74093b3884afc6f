// The day's globals.
#include "day/day.h"

#include "frame/audio.h"
#include "frame/input.h"
#include "frame/sequence.h"

// The right limit is as far from the buffer's right edge as MIN_X is from its left.
const int MAX_X = BUFFER_W - MIN_X;

// Between the ranges (24-52, 72-89, 109-135) no spot answers.
const Spot spots[NUM_NEEDS] = {
    {need_talk, MIN_X, 23, true},
    {need_eat, 53, 71, false},
    {need_toilet, 90, 108, false},
    {need_sleep, 136, MAX_X, false},
};

// The first range holding x wins; facing right skips the talk spot, so x 20 facing right gives
// null.
const Spot* spot_at(int x, bool facing_right) {
    for (const Spot& spot : spots)
        if (x >= spot.from && x <= spot.to && !(spot.facing_left && facing_right))
            return &spot;
    return nullptr;
}

int gamestate = arrival;
int inittimer = 5;
int gametimer = 0;
int afteractiontimer = 0;
int lastcutscenetimer = 0;
bool lastscenestarted = false;

float amounts[NUM_NEEDS] = {0.9f, 0.9f, 0.9f, 0.9f};
float damounts[NUM_NEEDS] = {0.0006f, 0.0006f, 0.0006f, 0.0006f};
bool noisebar[NUM_NEEDS] = {false, false, false, false};
int numnonnoisy = NUM_NEEDS;
int engagedwith = -1;

int px = MIN_X;
bool pdir = false;
bool bDepressed = false;
bool bWetpants = false;
int collapsetype = 0;
int nurseconversation = 0;
bool talkingToNurse = true;
int hasbeentosleep = 0;
bool goingtosleep = false;

Conversation curConversation;
int curConversationLine = 0;
int curconversationnumber = 0;

std::vector<int> bgs;

// Starts true, so a key held as the day begins counts only after release.
bool spacepressed = true;
