// Stand-in sheets for drawing tests: every cell the game addresses is a flat
// colour of its own with a top-left corner pixel of another colour of its own,
// so a pixel of the buffer tells which cell (and whether its corner) shows
// there, independent of the real art. Also a quiet baseline of the day's state.
#pragma once

#include "day/day.h"
#include "frame/frame.h"

#include <string>

// Index of a fixture cell, or -1 for a pixel that belongs to no cell.
using CellIndex = int;

// Makes the fixture sheets (once) and points the sheet globals at them.
void load_fixture_sheets();

// The fixture cell whose source rectangle starts at (sx, sy) of `sheet`
// (one of the sheet globals, e.g. &bmp_rooms). Aborts for a rectangle the
// fixture does not have, so a typo in a test cannot pass silently.
CellIndex fixture_cell(BITMAP* const* sheet, int sx, int sy);

// Shorthands for the cells the level view addresses.
CellIndex outline_band(int first_row); // 0, 14 or 75
CellIndex room(int n);
CellIndex sprite(int x, int y);
CellIndex visitor(int n);
CellIndex portrait(Person person);

// Which cell a pixel of `bmp` shows, and whether it is that cell's corner.
struct CellPixel {
    CellIndex cell;
    bool corner;
    bool operator==(const CellPixel& o) const { return cell == o.cell && corner == o.corner; }
    bool operator!=(const CellPixel& o) const { return !(*this == o); }
};
CellPixel cell_pixel(BITMAP* bmp, int x, int y);

// The flat colour of a cell's body.
int cell_body_colour(CellIndex cell);

// Copies a fixture cell to (x, y) of `dst` as the game would.
void paint_cell(BITMAP* dst, CellIndex cell, int x, int y);

// The sheet global a fixture cell belongs to (e.g. &bmp_spritesheet).
BITMAP* const* cell_sheet(CellIndex cell);

// Width and height of a fixture cell.
int cell_w(CellIndex cell);
int cell_h(CellIndex cell);

// "rooms cell 2", "spritesheet (36,17)", "outline rows 14-74" ...; "nothing"
// for -1.
std::string describe_cell(CellIndex cell);
std::string describe_pixel(const CellPixel& p);

// A quiet day for the view: arrival, needs at 0.9, no need lost, Charles idle
// at 18 facing left, rooms 3, 2, 1, 0, `gametimer` odd (no low-need blink), and
// a one-line conversation whose line is empty (it prints no ink).
Day quiet_day();
