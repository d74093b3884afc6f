// The music and the menu blip. Every cue is harmless when the sound system or
// a file is missing: that sound simply stays silent.
#pragma once

#include <aldumb.h>
#include <allegro.h>

extern SAMPLE* sample;       // the menu blip, "wav/blip.wav"; null when it would not load
extern DUH* music[2];        // 0 "xm/a.xm" the day, 1 "xm/b.xm" the title and the close
extern AL_DUH_PLAYER* dplay; // the player of the track that plays, or null
extern bool sound_installed; // install_sound succeeded (perhaps with the null driver)
extern int blips_played;     // blips started this run

void init_sound(int argc, char** argv);
void playmusic(int i);    // stop whatever plays, start track i from its beginning
void stopmusic();         // stop the track that plays, if any
void playsample(int vol); // the blip once at volume 0-255, centre pan
