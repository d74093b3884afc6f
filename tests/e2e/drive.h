// Playing the real game as a player would, one look at the screen at a time.
#pragma once

#include "look.h"
#include "session.h"

#include <functional>
#include <string>
#include <vector>

// The picture changes on every tick (the jitter, the noise of lost needs),
// and a screenshot can catch the top of a new frame over the bottom of the
// old one, so no screenshot is "settled": tests wait for the picture they
// expect instead, and look again when a shot does not show it.

// One screenshot, kept as `label`.png. (The name is older than the rule above:
// it is a plain screenshot; wait for what you expect with watch_for.)
Shot steady_shot(GameSession& game, const std::string& label);

// Takes screenshots (the last one kept as "latest.png") until `wanted` holds
// for one, at most for `timeout` seconds. Returns that shot, or an empty one
// (w == 0) on timeout or when the game has ended.
Shot watch_for(GameSession& game, const std::function<bool(const Shot&)>& wanted, double timeout);
Shot watch_for_scene(GameSession& game, const std::string& scene, double timeout);

// Holds `key` (an xdotool key name, or "click" for the left mouse button)
// until `wanted` shows, then for `ticks_after` more ticks, then lets go: the
// game reads keys once a tick, so a press is only sure to be seen once its
// effect is. Returns the shot that showed it, or an empty one on timeout.
Shot press_until(GameSession& game, const std::string& key,
                 const std::function<bool(const Shot&)>& wanted, double timeout,
                 int ticks_after = 0);

// Holds `key` until the game has ended (or for SOON at most): Space on Exit,
// or Escape, which on the title leaves the game.
void leave_with(GameSession& game, const std::string& key);
void leave_with_escape(GameSession& game); // leave_with(game, "Escape")

// A generous deadline for anything that takes the game a few ticks: a loaded
// machine can hold up both the game and the screenshots for a while.
constexpr double SOON = 10;
// Two ticks: a key held this long is down for at least one tick of the game.
constexpr double TWO_TICKS = 0.4;

// One line of a conversation as it was on screen.
struct Said {
    int conversation, line, speaker;
    double time;         // when the screenshot showed it
    double pressed;      // when Space went down to move on from it
    double answered = 0; // when a screenshot showed the line gone; 0 when none did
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
