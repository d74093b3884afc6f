// Level presentation: the bitmap sheets and their cells, the level view and
// word-wrapped dialogue text.
#pragma once

#include "day/day.h"
#include "frame/frame.h"

#include <string>
#include <vector>

// The sheets, loaded once at start-up, in this order.
extern BITMAP* bmp_outline;     // frame picture: bars 0-13, rooms 14-74, dialogue 75-119
extern BITMAP* bmp_portraits;   // speakers' faces, one 30x39 cell per Person value
extern BITMAP* bmp_rooms;       // four rooms, 38x44 cells in one row
extern BITMAP* bmp_spritesheet; // Charles, 18x17 cells in two rows
extern BITMAP* bmp_title;       // the title picture
extern BITMAP* bmp_visitors;    // bedside visitors, 13x22 cells in one row

extern const char* bmp_s_outline; // file names, relative to the working directory
extern const char* bmp_s_portraits;
extern const char* bmp_s_rooms;
extern const char* bmp_s_spritesheet;
extern const char* bmp_s_title;
extern const char* bmp_s_visitors;

// Cell sizes.
constexpr int bmp_w_rooms = 38;
constexpr int bmp_h_rooms = 44;
constexpr int bmp_w_spritesheet = 18; // one cell
constexpr int bmp_h_spritesheet = 34; // both rows; one cell is 17 high
constexpr int bmp_w_visitors = 13;
constexpr int bmp_h_visitors = 22;
constexpr int bmp_w_portraits = 30;
constexpr int bmp_h_portraits = 39;
constexpr int bmp_w_title = 180;
constexpr int bmp_h_title = 160;

// One entry per sheet, in loading order.
struct Sheet {
    BITMAP** bitmap;
    const char** file;
};
extern const Sheet sheets[6];

// What keeps a sheet's file from serving the game, in words for the player
// ("is missing", "is empty", "is cut short: ..."), or empty when it loads
// whole. A picture smaller than the cells drawn from it serves: the blits
// clip, and what lies beyond its edge is simply not drawn. Loads the file
// once to find out and lets it go again.
std::string sheet_problem(const Sheet& sheet);
// The first sheet whose file will not serve, and why; `file` is null when
// every sheet will.
struct SheetFault {
    const char* file = nullptr;
    std::string problem;
};
SheetFault check_sheets();

// Loads every sheet in order. Returns the file name of the first sheet that
// would not load, or null when all loaded.
const char* load_sheets();

// One row of wrapped text: its characters, its top edge, and whether it is
// drawn (a row made of a lone newline is left blank).
struct WrapRow {
    std::string text;
    int y;
    bool printed;
};
// The rows `wrapprint` draws for `text` starting at y, `width` characters wide.
std::vector<WrapRow> wrap_rows(const std::string& text, int y, int width);
// Prints `text` into `buffer` at (x, y) in rows of at most `width` characters,
// 10 pixels apart, in amber on a transparent background.
void wrapprint(const std::string& text, int x, int y, int width);

// One frame of the day into `buffer`; the day is only read. Draws from the
// sheets, which must be loaded.
void draw_day(const Day& day);

static_assert(MAX_X == BUFFER_W - MIN_X, "Charles walks the width of the picture");
