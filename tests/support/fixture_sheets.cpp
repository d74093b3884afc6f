/*
 * Builds sheets of flat coloured cells and points the sheet globals at them: each addressed cell
 * is filled with a colour of its own, with a second colour on its top-left corner. Tests look a
 * cell up by its sheet global and origin to get a CellIndex, and cell_pixel reads a drawn pixel
 * back through by_colour to tell which cell, and whether its corner, landed there.
 * load_fixture_sheets has to run, with Allegro up, before any lookup; only it fills cells and
 * by_colour.
 */
#include "fixture_sheets.h"

#include "day/day.h"
#include "view/view.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

// sheet is the address of the global the cell belongs to, and lookups compare by that address; sx,
// sy, w and h place the cell on the sheet.
struct FixtureCell {
    BITMAP* const* sheet;
    const char* name;
    int sx, sy, w, h;
};

// A sheet's grid of cells: cols x rows cells of w x h from the top-left.
struct Grid {
    BITMAP** sheet;
    const char* name;
    int sheet_w, sheet_h;
    int cols, rows, w, h;
};

// Each sheet at the smallest size that holds every addressed cell.
const Grid grids[] = {
    {&bmp_rooms, "rooms", 152, 44, 4, 1, bmp_w_rooms, bmp_h_rooms},
    {&bmp_spritesheet, "spritesheet", 108, 34, 6, 2, bmp_w_spritesheet, bmp_h_spritesheet / 2},
    {&bmp_visitors, "visitors", 39, 22, 3, 1, bmp_w_visitors, bmp_h_visitors},
    {&bmp_portraits, "portraits", 150, 39, 5, 1, bmp_w_portraits, bmp_h_portraits},
    {&bmp_title, "title", 180, 160, 1, 1, bmp_w_title, bmp_h_title},
};
// The frame picture's three bands.
struct Band {
    int first, last;
};
// Full-width outline cells at x 0, covering rows 0-13, 14-74 and 75-119.
const Band bands[] = {{0, 13}, {14, 74}, {75, 119}};

std::vector<FixtureCell> cells;
std::map<int, CellPixel> by_colour;
bool made = false;

// Cell k's body and corner colours: red counts the cells, green tells body
// from corner; none is black, amber or the mask colour.
int body_colour(size_t k) {
    // The cells here number 3 + 4 + 12 + 3 + 5 + 1 = 28, so k runs from 0 to 27 and red from 8 to
    // 224, within 8 bits.
    return makecol(static_cast<int>(8 + 8 * k), 64, 200);
}
int corner_colour(size_t k) {
    return makecol(static_cast<int>(8 + 8 * k), 192, 80);
}

void add_cell(BITMAP* sheet_bmp, BITMAP* const* sheet, const char* name, int sx, int sy, int w,
              int h) {
    const size_t k = cells.size();
    cells.push_back({sheet, name, sx, sy, w, h});
    rectfill(sheet_bmp, sx, sy, sx + w - 1, sy + h - 1, body_colour(k));
    putpixel(sheet_bmp, sx, sy, corner_colour(k));
    // Keyed by the value makecol returns, which is what getpixel reads back in cell_pixel.
    by_colour[body_colour(k)] = {static_cast<int>(k), false};
    by_colour[corner_colour(k)] = {static_cast<int>(k), true};
}

void make_sheets() {
    static BITMAP* outline = nullptr;
    // Kept for the whole process and never destroyed, so that the sheets stay
    // reachable at exit (a destroyed vector would leave them looking leaked).
    static std::vector<BITMAP*>& made_grids = *new std::vector<BITMAP*>;
    outline = create_bitmap(BUFFER_W, BUFFER_H);
    for (const Band& b : bands)
        add_cell(outline, &bmp_outline, "outline", 0, b.first, BUFFER_W, b.last - b.first + 1);
    for (const Grid& g : grids) {
        BITMAP* bmp = create_bitmap(g.sheet_w, g.sheet_h);
        // The space outside the cells is magenta, the mask colour, which maps to no cell.
        clear_to_color(bmp, makecol(255, 0, 255));
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.cols; ++c)
                add_cell(bmp, g.sheet, g.name, c * g.w, r * g.h, g.w, g.h);
        made_grids.push_back(bmp);
    }
    // Point the globals only now: the cells recorded which global they stand for.
    bmp_outline = outline;
    for (size_t i = 0; i < made_grids.size(); ++i)
        *grids[i].sheet = made_grids[i];
}

const FixtureCell& cell_of(CellIndex cell) {
    // Any index outside the cells made, including -1, aborts.
    if (cell < 0 || cell >= static_cast<int>(cells.size()))
        abort();
    return cells[static_cast<size_t>(cell)];
}

} // namespace

void load_fixture_sheets() {
    // Later calls keep the sheets from the first one.
    if (!made) {
        make_sheets();
        made = true;
    }
}

// A linear search by global and cell origin; with no match it names the position and aborts.
CellIndex fixture_cell(BITMAP* const* sheet, int sx, int sy) {
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k].sheet == sheet && cells[k].sx == sx && cells[k].sy == sy)
            return static_cast<CellIndex>(k);
    fprintf(stderr, "no fixture cell at (%d, %d)\n", sx, sy);
    abort();
}

CellIndex outline_band(int first_row) {
    return fixture_cell(&bmp_outline, 0, first_row);
}
CellIndex room(int n) {
    // These sheets are one row of equal cells, so cell n starts at n times the cell width.
    return fixture_cell(&bmp_rooms, bmp_w_rooms * n, 0);
}
CellIndex sprite(int x, int y) {
    return fixture_cell(&bmp_spritesheet, x, y);
}
CellIndex visitor(int n) {
    return fixture_cell(&bmp_visitors, bmp_w_visitors * n, 0);
}
CellIndex portrait(Person person) {
    return fixture_cell(&bmp_portraits, bmp_w_portraits * static_cast<int>(person), 0);
}

CellPixel cell_pixel(BITMAP* bmp, int x, int y) {
    auto found = by_colour.find(getpixel(bmp, x, y));
    // -1 for a colour that belongs to no cell, such as the mask.
    return found == by_colour.end() ? CellPixel{-1, false} : found->second;
}

int cell_body_colour(CellIndex cell) {
    // Called only for its abort on a bad index.
    cell_of(cell);
    return body_colour(static_cast<size_t>(cell));
}

void paint_cell(BITMAP* dst, CellIndex cell, int x, int y) {
    const FixtureCell& c = cell_of(cell);
    blit(*c.sheet, dst, c.sx, c.sy, x, y, c.w, c.h);
}

BITMAP* const* cell_sheet(CellIndex cell) {
    return cell_of(cell).sheet;
}

int cell_w(CellIndex cell) {
    return cell_of(cell).w;
}
int cell_h(CellIndex cell) {
    return cell_of(cell).h;
}

std::string describe_cell(CellIndex cell) {
    if (cell < 0)
        return "nothing";
    const FixtureCell& c = cell_of(cell);
    char text[64];
    // The middle outline band reads "outline rows 14-74"; grids other than the spritesheet give
    // the column, sx / w.
    if (c.sheet == &bmp_outline)
        snprintf(text, sizeof text, "outline rows %d-%d", c.sy, c.sy + c.h - 1);
    else if (c.sheet == &bmp_spritesheet)
        snprintf(text, sizeof text, "spritesheet (%d,%d)", c.sx, c.sy);
    else
        snprintf(text, sizeof text, "%s cell %d", c.name, c.sx / c.w);
    return text;
}

std::string describe_pixel(const CellPixel& p) {
    return describe_cell(p.cell) + (p.corner ? " corner" : "");
}

// gametimer 1 and a conversation holding a single empty line.
Day quiet_day() {
    Day day;
    day.gametimer = 1;
    day.talk.curConversation = {CLine(Person::Charles, "")};
    return day;
}
