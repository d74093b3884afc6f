// Frames of the game drawn headless with the real sheets from data/bmp: the
// title and a handful of moments of the day. The snapshot test compares them
// with the references committed beside this file; the tools in this folder
// rewrite those references and the pictures under docs/screens.
#pragma once

#include "day/day.h"
#include "headless.h"

#include <string>
#include <vector>

// One frame: a name (the file name of its reference and its picture), a few
// words on what it shows, and the state it is drawn from.
struct Frame {
    const char* name;
    const char* shows;
    bool title;              // drawn by the title menu; otherwise by the day's view
    void (*setup)(Day& day); // changes to the quiet day (or to the title's menu)
};

const std::vector<Frame>& frames();

// Points the sheet globals at the real sheets, loaded from bmp/ under the
// working directory on the first call and kept for the process. Returns the
// file that would not load, or null.
const char* use_real_sheets();
// What the snapshot tools do first: move into data/, start headless Allegro
// and load the real sheets. False (having said why on stderr) on failure.
bool start_in_data_with_real_sheets();

// Draws `frame` into `buffer`: the state is set from scratch and `rand` is
// seeded first, so the noise of a lost need is the same on every run.
void draw_frame(const Frame& frame);

// Where the committed reference of `frame` lives, and where the snapshot test
// leaves a render that did not match it.
std::string reference_path(const Frame& frame);
std::string failed_render_path(const Frame& frame);

// The command that rewrites the references after a deliberate change.
extern const char* const REGENERATE_COMMAND;

// A pixel where a render and its reference disagree.
struct PixelDiff {
    int x, y;
    Rgb reference, render;
};

// How a render compares with its reference; same() when every pixel agrees.
struct Comparison {
    bool size_differs = false;
    std::vector<PixelDiff> diffs;
    bool same() const { return !size_differs && diffs.empty(); }
};
Comparison compare(BITMAP* render, BITMAP* reference);

// A few lines saying how many pixels differ, where, and the first few of them.
std::string describe(const Comparison& c, BITMAP* render, BITMAP* reference);
