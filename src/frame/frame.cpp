// The program frame's globals.
#include "frame/frame.h"

BITMAP* buffer = nullptr;
int bgcol = 0;
int black = 0;
int amber = 0;

bool quit = false;
bool finishedtitle = false;

std::atomic<int> speed_count{0};
int filteramount = 2;
long frames_presented = 0;
void (*loop_idle)() = rest_between_ticks;
void (*on_scene_entry)(const std::type_info&) = nullptr;

SAMPLE* sample = nullptr;
DUH* music[2] = {nullptr, nullptr};
AL_DUH_PLAYER* dplay = nullptr;
bool sound_installed = false;
int blips_played = 0;
