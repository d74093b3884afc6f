/*
 * Reads the game's state from a screenshot by matching or redrawing the game's own art. The
 * bitmaps are loaded once under headless Allegro. Each test compares the shot's cells on the
 * 160x120 picture grid either with sheet pixels or with text drawn into the game's `buffer` by its
 * own wrapprint and textout calls, so these functions overwrite `buffer`. read_day builds a
 * DayView part by part, each part only when the frame has matched. scene_of checks for a black
 * picture, the caption and the title before it, and names one scene. Tolerances of JITTER cells
 * absorb the shaking picture.
 */
#include "look.h"

#include "headless.h"
#include "talk/talk.h"
#include "view/view.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

// The picture grid that Shot::cell addresses; coordinates below are in these cells.
constexpr int W = 160, H = 120;

struct Art {
    BITMAP* outline;
    BITMAP* portraits;
    BITMAP* rooms;
    BITMAP* sprites;
    BITMAP* title;
    BITMAP* visitors;
};

BITMAP* load_sheet(const char* name) {
    std::string path = std::string(CHARLES_DATA_DIR) + "/bmp/" + name;
    BITMAP* b = load_bmp(path.c_str(), nullptr);
    if (!b) {
        fprintf(stderr, "cannot load %s\n", path.c_str());
        abort();
    }
    return b;
}

const Art& art() {
    // A function-local static, so the sheets load on the first call, after headless_allegro; a
    // missing sheet aborts the run.
    static const Art loaded = [] {
        headless_allegro();
        return Art{load_sheet("outline.bmp"), load_sheet("portraits.bmp"),
                   load_sheet("rooms.bmp"),   load_sheet("spritesheet.bmp"),
                   load_sheet("title.bmp"),   load_sheet("visitors.bmp")};
    }();
    return loaded;
}

Shot::Px px_of(BITMAP* b, int x, int y) {
    int c = getpixel(b, x, y);
    return {getr32(c), getg32(c), getb32(c)};
}

bool is_mask(const Shot::Px& p) {
    // Magenta is Allegro's see-through colour in sprite sheets.
    return p.r == 255 && p.g == 0 && p.b == 255;
}

bool inside(int x, int y) {
    return x >= 0 && y >= 0 && x < W && y < H;
}

struct Rect {
    int x0, y0, x1, y1; // inclusive
    bool contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// The fraction of a sheet cell's ink (its pixels that are neither see-through
// nor black) that the shot shows in the same colour at (x, y). Black is left
// out because black backgrounds would match it anywhere.
double ink_likeness(const Shot& s, BITMAP* sheet, int sx, int sy, int w, int h, int x, int y) {
    int ink = 0, same = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            Shot::Px p = px_of(sheet, sx + i, sy + j);
            if (is_mask(p) || p == BLACK || !inside(x + i, y + j))
                continue;
            ++ink;
            same += s.cell(x + i, y + j) == p;
        }
    // With no ink the likeness is 0, so an all see-through or black area never counts as a match.
    return ink ? static_cast<double>(same) / ink : 0;
}

// The same for rows y0-y1 of the frame picture, which is drawn in place,
// leaving out the rectangles scenes draw over.
double outline_likeness(const Shot& s, int y0, int y1, const std::vector<Rect>& over) {
    int ink = 0, same = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = 0; x < W; ++x) {
            bool covered = false;
            for (const Rect& r : over)
                covered = covered || r.contains(x, y);
            Shot::Px p = px_of(art().outline, x, y);
            if (covered || p == BLACK)
                continue;
            ++ink;
            same += s.cell(x, y) == p;
        }
    return ink ? static_cast<double>(same) / ink : 0;
}

// Cells of `r` where the shot's amber and `buffer`'s amber disagree.
int amber_mismatch(const Shot& s, const Rect& r) {
    int differ = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            differ += (s.cell(x, y) == AMBER) != (px_of(buffer, x, y) == AMBER);
    return differ;
}

// Jitter moves at most two picture pixels a frame, and two screen pixels that
// may land on the centre of a cell.
constexpr int JITTER = 4;

// ---- Words ------------------------------------------------------------------

const int CONVERSATIONS[] = {0, 1, 2, 3, 4, 5, 6, 9, 11, 12};
const Rect TEXT_AREA{34, 76, 159, 119};
// Inclusive picture rectangles: the portrait, the words beside it, and the whole bottom band.
const Rect PORTRAIT{3, 78, 32, 116};
const Rect BOTTOM{0, 76, 159, 119};

// The dialogue box with a line in it, as the game draws it (the frame band,
// then the wrapped words), into `buffer`.
void draw_dialogue(const std::string& text) {
    // Redraws as the game does: rows 75-119 of the outline, then the text wrapped at 14 characters
    // a row from 40,78.
    clear_to_color(buffer, makecol(0, 0, 0));
    blit(art().outline, buffer, 0, 75, 0, 75, W, 45);
    wrapprint(text, 40, 78, 14);
}

void draw_prompt(const char* text) {
    clear_to_color(buffer, makecol(0, 0, 0));
    textout_centre_ex(buffer, font, text, 80, 88, amber, -1);
}

const char* const PROMPTS[] = {"[talk]", "[eat]", "[go to toilet]", "[go to bed]"};

// ---- Bars -------------------------------------------------------------------

Bar read_bar(const Shot& s, int i, float& level) {
    // Each bar takes a 40-cell slot; slot i starts at 40*i and its readable area is columns 10-37,
    // rows 2-12.
    const int x0 = 40 * i;
    level = -1;
    auto amber = [&](int x, int y) { return s.cell(x, y) == AMBER; };
    int lit = 0, widest_row = 0;
    for (int y = 2; y <= 12; ++y) {
        int row = 0;
        for (int x = x0 + 10; x <= x0 + 37; ++x)
            row += amber(x, y);
        lit += row;
        widest_row = std::max(widest_row, row);
    }
    // Zero or one amber cell means no bar is drawn.
    if (lit <= 1)
        return Bar::hidden;
    // An outline rectangle from (x0 + 11, 3) to (end, 11), in `ink`, on `ground`.
    auto outline_end = [&](bool ink_amber) -> int {
        auto ink = [&](int x, int y) { return amber(x, y) == ink_amber; };
        // Walks right along row 3 while the ink continues, at most to x0+36, to find the outline's
        // right edge.
        int end = x0 + 11;
        while (end + 1 <= x0 + 36 && ink(end + 1, 3))
            ++end;
        int wrong = 0;
        for (int y = 2; y <= 12; ++y)
            for (int x = x0 + 10; x <= x0 + 37; ++x) {
                bool on = x >= x0 + 11 && x <= end && y >= 3 && y <= 11 &&
                          (y == 3 || y == 11 || x == x0 + 11 || x == end);
                // Every cell off a perfect outline counts, both a gap in the outline and ink
                // outside it.
                wrong += on ? !ink(x, y) : ink(x, y);
            }
        return wrong <= JITTER ? end : -1;
    };
    if (int end = outline_end(true); end >= 0) {
        // An edge at x0+11 gives 0 and one at x0+36 gives 1; an edge at x0+21 gives 0.4.
        level = static_cast<float>(end - x0 - 11) / 25.0f;
        return Bar::level;
    }
    // Failing amber-on-black, the same outline drawn as black on amber is the blink state.
    if (int end = outline_end(false); end >= 0) {
        level = static_cast<float>(end - x0 - 11) / 25.0f;
        return Bar::blink;
    }
    // A lost need's fifty dots fall a few to a row; a row lit nearly across
    // is the low-need block, caught half drawn by the screenshot.
    if (widest_row >= 20)
        return Bar::unreadable;
    // Eight or more lit cells with no near-full row are taken for the dots; fewer say nothing.
    return lit >= 8 ? Bar::noise : Bar::unreadable;
}

} // namespace

const char* bar_name(Bar b) {
    switch (b) {
    case Bar::level:
        return "level";
    case Bar::blink:
        return "blink";
    case Bar::hidden:
        return "hidden";
    case Bar::noise:
        return "noise";
    default:
        return "unreadable";
    }
}

int lines_in(int conversation) {
    return static_cast<int>(catalogue_lines(conversation).size());
}

int speaker_of(int conversation, int line) {
    // at() throws on a line past the conversation's end.
    return static_cast<int>(catalogue_lines(conversation).at(static_cast<size_t>(line)).speaker);
}

DayView read_day(const Shot& s) {
    const Art& a = art();
    DayView v;
    // A smaller shot returns the DayView as constructed, with frame false.
    if (s.w < 800 || s.h < 600)
        return v;
    // The frame's rows 14-74 outside the room area must match at least 90%.
    v.frame = outline_likeness(s, 14, 74, {{2, 17, 157, 73}}) > 0.9;
    if (!v.frame)
        return v;
    std::vector<Rect> slots;
    for (int i = 0; i < 4; ++i)
        slots.push_back({40 * i + 1, 2, 40 * i + 37, 12});
    v.bars = outline_likeness(s, 0, 13, slots) > 0.9;
    if (v.bars)
        for (int i = 0; i < 4; ++i)
            v.bar[i] = read_bar(s, i, v.level[i]);

    // The room band: the strip, or the bedroom moved to the middle.
    double least = 1;
    // Slot s is compared with the sheet room at column 38*(3-s), drawn at x 39*s+2. The least of
    // the four must pass, so every slot must show its room.
    for (int slot = 0; slot < 4; ++slot)
        least = std::min(least,
                         ink_likeness(s, a.rooms, 38 * (3 - slot), 0, 38, 44, 39 * slot + 2, 30));
    // The strip also needs rows 17-20 more than 90% amber across 154 columns.
    v.strip = least > 0.6 && s.count_cells(3, 17, 156, 20, AMBER) > 0.9 * 154 * 4;
    // Sheet column 0 drawn at x 61 is the middle position. The two pictures are told apart by
    // which visitor sprites stand beside it.
    const bool bedroom_in_middle = ink_likeness(s, a.rooms, 0, 0, 38, 44, 61, 30) > 0.6;
    v.collapse_picture = bedroom_in_middle &&
                         ink_likeness(s, a.visitors, 0, 0, 13, 22, 67, 51) > 0.9 &&
                         ink_likeness(s, a.visitors, 26, 0, 13, 22, 52, 51) > 0.9;
    v.final_picture = bedroom_in_middle && ink_likeness(s, a.visitors, 13, 0, 13, 22, 71, 51) > 0.9;

    // The dialogue box: its frame, a portrait, a line of the catalogue.
    v.dialogue = outline_likeness(s, 75, 119, {PORTRAIT, TEXT_AREA}) > 0.9;
    if (v.dialogue) {
        double best = 0.9;
        // Portraits are 30 cells wide; indices 0, 2, 3 and 4 are tried, and speaker is set only
        // above 0.9.
        for (int p : {0, 2, 3, 4}) {
            double like = ink_likeness(s, a.portraits, 30 * p, 0, 30, 39, 3, 78);
            if (like > best) {
                best = like;
                v.speaker = p;
            }
        }
        // Every line of every listed conversation is redrawn and compared. Lines with the same
        // text all match, so same_words can hold several pairs, and the first sets conversation
        // and line.
        for (int n : CONVERSATIONS) {
            Conversation lines = catalogue_lines(n);
            for (size_t k = 0; k < lines.size(); ++k) {
                draw_dialogue(lines[k].text);
                if (amber_mismatch(s, TEXT_AREA) <= JITTER)
                    v.same_words.emplace_back(n, static_cast<int>(k));
            }
        }
        if (!v.same_words.empty()) {
            v.conversation = v.same_words.front().first;
            v.line = v.same_words.front().second;
        }
    } else if (s.count_cells(BOTTOM.x0, BOTTOM.y0, BOTTOM.x1, BOTTOM.y1, AMBER) > 2) {
        // More than two amber cells at the bottom without a dialogue box mean a prompt. It stays
        // unreadable unless one of PROMPTS redraws within JITTER, and the last one to match wins.
        v.prompt_unreadable = true;
        for (const char* p : PROMPTS) {
            draw_prompt(p);
            if (amber_mismatch(s, BOTTOM) <= JITTER) {
                v.prompt = p;
                v.prompt_unreadable = false;
            }
        }
    }

    // Charles in the strip.
    if (v.strip) {
        double best = 0.85;
        // Tries each centre x from 18 to 142, both facings and the wet sprite. Facing right reads
        // sheet row 0, facing left row 17, and the sprite is drawn from x-9.
        for (int x = 18; x <= 142; ++x)
            for (int right = 0; right < 2; ++right)
                for (int wet = 0; wet < 2; ++wet) {
                    // The dry walking frame alternates every two cells: x 20 gives column 0, x 22
                    // gives column 18; wet always uses column 36.
                    int column = wet ? 36 : 18 * ((x / 2) % 2);
                    double like =
                        ink_likeness(s, a.sprites, column, right ? 0 : 17, 18, 17, x - 9, 58);
                    if (like > best) {
                        best = like;
                        v.charles_x = x;
                        v.facing_right = right;
                        v.wet = wet;
                    }
                }
        double bite = 0.9;
        for (int frame = 0; frame < 2; ++frame) {
            double like = ink_likeness(s, a.sprites, 54 + 18 * frame, 0, 18, 17, 54, 57);
            if (like > bite) {
                bite = like;
                v.eating_frame = frame;
            }
        }
        // The sleeping sprite is looked for at one fixed place in the strip.
        v.asleep = ink_likeness(s, a.sprites, 90, 0, 18, 17, 136, 56) > 0.9;
    }
    return v;
}

std::string DayView::describe() const {
    std::ostringstream out;
    // Without the frame nothing else is read, so nothing else is described.
    if (!frame)
        return "no day";
    out << (bars ? "bars" : "no bars");
    if (bars)
        for (int i = 0; i < 4; ++i)
            out << (i ? "," : " [") << bar_name(bar[i]) << (i == 3 ? "]" : "");
    out << (strip ? " strip" : "") << (collapse_picture ? " collapse-picture" : "")
        << (final_picture ? " final-picture" : "");
    if (dialogue)
        out << " dialogue(speaker " << speaker << ", line " << conversation << ":" << line << ")";
    if (!prompt.empty())
        out << " prompt " << prompt;
    if (prompt_unreadable)
        out << " unreadable-prompt";
    if (charles_x >= 0)
        out << " charles at " << charles_x << (facing_right ? " right" : " left")
            << (wet ? " wet" : "");
    if (eating_frame >= 0)
        out << " eating(" << eating_frame << ")";
    out << (asleep ? " asleep" : "");
    return out.str();
}

bool shows_caption(const Shot& s) {
    if (s.w < 800)
        return false;
    // Called for its side effect: headless Allegro and the art are set up before drawing into
    // `buffer`.
    art();
    clear_to_color(buffer, makecol(0, 0, 0));
    textout_ex(buffer, font, "tolbrudin presents", 7, 45, amber, -1);
    // The caption band needs more than 150 amber cells, and the whole picture must agree with the
    // redrawn caption within JITTER cells.
    return s.count_cells(7, 45, 150, 52, AMBER) > 150 &&
           amber_mismatch(s, {0, 0, W - 1, H - 1}) <= JITTER;
}

bool shows_title(const Shot& s) {
    if (s.w < 800)
        return false;
    const Art& a = art();
    int ink = 0, same = 0;
    // The menu items are left out, since the highlight changes them.
    const Rect items{105, 30, 156, 58};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Shot::Px p = px_of(a.title, x, y);
            if (items.contains(x, y) || p == BLACK)
                continue;
            ++ink;
            same += s.cell(x, y) == p;
        }
    return ink && same > 0.9 * ink;
}

int highlight_cells(const Shot& s, int item) {
    // Item 0's band starts at row 30, any other item's at row 48; a band is 11 rows by 52 columns,
    // 572 cells, and more than 400 lit marks the highlight.
    const int top = item == 0 ? 30 : 48;
    return s.count_cells(105, top, 156, top + 10, AMBER);
}

int title_highlight(const Shot& s) {
    for (int item = 0; item < 2; ++item)
        if (highlight_cells(s, item) > 400)
            return item;
    return -1;
}

bool shows_black(const Shot& s) {
    // Up to two cells may be other than black.
    return s.w >= 800 && s.count_cells(0, 0, W - 1, H - 1, BLACK) >= W * H - 2;
}

std::string scene_of(const Shot& s) {
    if (s.w < 800)
        return "?";
    // The tests run in turn and the first that holds names the scene.
    if (shows_black(s))
        return "black";
    if (shows_caption(s))
        return "caption";
    if (shows_title(s))
        return "title";
    DayView v = read_day(s);
    if (!v.frame)
        return "?";
    // The conversation number is appended to each dialogue scene's name.
    std::string n = std::to_string(v.conversation);
    if (v.dialogue) {
        if (v.collapse_picture)
            return "aftermath " + n;
        if (v.final_picture)
            return "finale " + n;
        if (v.strip && v.bars)
            return "talk " + n;
        return "?";
    }
    if (v.strip)
        return v.bars ? "day" : "collapse";
    // Neither strip nor bars nor the collapse picture is read as the closing scene.
    if (!v.bars && !v.collapse_picture)
        return "final"; // the closing picture, or the frame alone while it flickers
    return "?";
}
