// What every scene shares, and how it tells the sequence how it ended.
#include "frame/frame.h"
#include "frame/sequence.h"

BITMAP* buffer = nullptr;
int bgcol = 0;
int black = 0;
int amber = 0;

bool quit = false;
bool finishedtitle = false;
