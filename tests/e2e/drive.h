// Playing the real game as a player would, one look at the screen at a time.
#pragma once

#include "look.h"
#include "session.h"

#include <functional>
#include <string>
#include <vector>

// A screenshot of one whole frame: the game draws each frame onto the screen
// in strips, so a screenshot can catch the top of a new frame over the bottom
// of the old one. Two screenshots a moment apart that agree show one frame.
// Kept as `label`.png.
Shot steady_shot(GameSession& game, const std::string& label);

// Takes steady screenshots (the last one kept as "latest.png") until `wanted` holds
// for one, at most for `timeout` seconds. Returns that shot, or an empty one
// (w == 0) on timeout.
Shot watch_for(GameSession& game, const std::function<bool(const Shot&)>& wanted, double timeout);
Shot watch_for_scene(GameSession& game, const std::string& scene, double timeout);

// One line of a conversation as it was on screen.
struct Said {
    int conversation, line, speaker;
    double time;    // when the screenshot showed it
    double pressed; // when Space went down to move on from it
};
// Presses Space through the conversation on screen, a line at a time, until
// the dialogue box has gone (seen twice) or shows another conversation.
// Returns every line seen, in order; the first screenshot, if it shows no
// dialogue, gives an empty list. `shots` names the screenshots kept of each
// line (label-<line>.png), or "" for none.
std::vector<Said> press_through(GameSession& game, double timeout, const std::string& shots = "");

// Empty when `said` is conversation n from its first line to its last, each
// shown once with its speaker's portrait, else what went wrong.
std::string conversation_faults(const std::vector<Said>& said, int n);
