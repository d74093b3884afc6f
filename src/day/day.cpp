// The day's globals.
#include "day/day.h"

const int MAX_X = BUFFER_W - MIN_X;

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

bool spacepressed = true;
