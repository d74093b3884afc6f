// How a scene tells the fixed sequence of scenes how it ended.
#pragma once

extern bool quit;          // the player asked to leave the current scene
extern bool finishedtitle; // the current scene has run its course
