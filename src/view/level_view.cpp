// The day on screen: the need bars, the strip of rooms with Charles, the
// bedside pictures, the dialogue box and the activity prompts.
#include "view/view.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What fills the room band.
enum class RoomBand { strip, final_picture, collapse_picture };
// What fills the bottom band.
enum class BottomBand { empty, prompt, dialogue };

struct Layers {
    GameState state;
    bool bars;
    RoomBand room;
    bool charles;
    BottomBand bottom;
};

// The layers each state of the day shows.
const Layers layers_by_state[] = {
    {GameState::arrival, true, RoomBand::strip, true, BottomBand::empty},
    {GameState::roaming, true, RoomBand::strip, true, BottomBand::prompt},
    {GameState::talking, true, RoomBand::strip, true, BottomBand::dialogue},
    {GameState::finaleintro, false, RoomBand::final_picture, false, BottomBand::empty},
    {GameState::finale, false, RoomBand::final_picture, false, BottomBand::dialogue},
    {GameState::finaleoutro, false, RoomBand::final_picture, false, BottomBand::empty},
    {GameState::collapse, false, RoomBand::strip, true, BottomBand::empty},
    {GameState::aftermath, false, RoomBand::collapse_picture, false, BottomBand::dialogue},
    {GameState::eventpause, true, RoomBand::strip, true, BottomBand::empty},
};
// A state the day never enters shows the strip and Charles, nothing more.
const Layers other_state = {static_cast<GameState>(-1), false, RoomBand::strip, true,
                            BottomBand::empty};

const Layers& layers_of(GameState state) {
    for (const Layers& layers : layers_by_state)
        if (layers.state == state)
            return layers;
    return other_state;
}

// A source rectangle of one sheet.
struct Cell {
    BITMAP* const* sheet;
    int x, y, w, h;
};
struct Placed {
    Cell cell;
    int x, y;
};

constexpr int ROOM_Y = 30;
constexpr int SPRITE_H = bmp_h_spritesheet / 2;

Cell room_cell(int n) {
    return {&bmp_rooms, bmp_w_rooms * n, 0, bmp_w_rooms, bmp_h_rooms};
}
constexpr Cell sprite_cell(int x, int y) {
    return {&bmp_spritesheet, x, y, bmp_w_spritesheet, SPRITE_H};
}
constexpr Cell visitor_cell(int n) {
    return {&bmp_visitors, bmp_w_visitors * n, 0, bmp_w_visitors, bmp_h_visitors};
}
constexpr Cell in_bed = sprite_cell(90, 0);

void draw_masked(const Cell& c, int x, int y) {
    masked_blit(*c.sheet, buffer, c.x, c.y, x, y, c.w, c.h);
}

// Copies rows first..last of the frame picture to the same place.
void draw_outline_band(int first, int last) {
    blit(bmp_outline, buffer, 0, first, 0, first, BUFFER_W, last - first + 1);
}

// ---- The top band: one 40-pixel slot per need ------------------------------

constexpr int SLOT_W = 40;
constexpr int NOISE_DOTS = 50;
constexpr float LOW_NEED = 0.15f;

// A lost need: amber dots scattered over the slot, new every frame.
void draw_noise(int x0) {
    for (int i = 0; i < NOISE_DOTS; ++i) {
        const int r1 = rand();
        const int r2 = rand();
        putpixel(buffer, x0 + 1 + r1 % 37, 2 + r2 % 11, amber);
    }
}

// The level as an outline from x0 + 11 to its length; a low need blinks as a
// black outline on an amber block on even ticks.
void draw_level(int x0, float amount, int gametimer) {
    const int end = static_cast<int>(static_cast<float>(x0 + 11) + 25.0f * amount);
    if (amount < LOW_NEED && gametimer % 2 == 0) {
        rectfill(buffer, x0 + 10, 2, x0 + 37, 12, amber);
        rect(buffer, x0 + 11, 3, end, 11, black);
    } else {
        rect(buffer, x0 + 11, 3, end, 11, amber);
    }
}

void draw_bars(const Day& day) {
    draw_outline_band(0, 13);
    for (int i = 0; i < NUM_NEEDS; ++i) {
        const int x0 = SLOT_W * i;
        if (day.noisebar[i])
            draw_noise(x0);
        else if (i == need_talk && day.bDepressed)
            continue; // depressed: the company bar is hidden until it is lost
        else
            draw_level(x0, day.amounts[i], day.gametimer);
    }
}

// ---- The room band ---------------------------------------------------------

constexpr int ROOM_SLOTS = 4;

void draw_strip(const std::vector<int>& bgs) {
    rectfill(buffer, 3, 17, 156, 20, amber); // the ceiling
    const int slots = std::min(ROOM_SLOTS, static_cast<int>(bgs.size()));
    for (int s = 0; s < slots; ++s) {
        draw_masked(room_cell(bgs[s]), 39 * s + 2, ROOM_Y);
        if (s < ROOM_SLOTS - 1)
            vline(buffer, 39 * s + 40, 21, 38, amber); // the wall to the next room
    }
}

// Charles in bed in the room of the last slot, moved to the middle of the
// screen, with his visitors at the bedside.
const Placed final_bedside[] = {{in_bed, 78, 56}, {visitor_cell(1), 71, 51}};
const Placed collapse_bedside[] = {
    {in_bed, 78, 56}, {visitor_cell(0), 67, 51}, {visitor_cell(2), 52, 51}};

template <size_t N>
void draw_bedside(const std::vector<int>& bgs, const Placed (&people)[N]) {
    if (static_cast<int>(bgs.size()) < ROOM_SLOTS)
        return;
    // The bedroom without its two outer columns at each side: its side posts,
    // and the gaps in its rail beside them, stood as seams in the frame's wall,
    // which carries the dots, the rail and the skirting on under them.
    Cell room = room_cell(bgs[ROOM_SLOTS - 1]);
    room.x += 2;
    room.w -= 4;
    draw_masked(room, 61 + 2, ROOM_Y);
    for (const Placed& p : people)
        draw_masked(p.cell, p.x, p.y);
}

// The final picture flickers in while the countdown is above 10 and out once
// it is 9 or less, missing on even ticks.
bool final_picture_missing(GameState state, int inittimer) {
    if (state == GameState::finaleintro)
        return inittimer > 10 && inittimer % 2 == 0;
    if (state == GameState::finaleoutro)
        return inittimer <= 9 && inittimer % 2 == 0;
    return false;
}

// The collapse blinks out more often as it goes on, then stays black.
bool collapse_blacked_out(int t) {
    return (t > 21 && t % 4 == 0) || (t > 14 && t % 3 == 0) || (t > 7 && t % 2 == 0) || t <= 6;
}

void draw_room_band(const Day& day, RoomBand room) {
    draw_outline_band(14, 74);
    switch (room) {
    case RoomBand::strip:
        draw_strip(day.bgs);
        break;
    case RoomBand::final_picture:
        if (!final_picture_missing(day.gamestate, day.inittimer))
            draw_bedside(day.bgs, final_bedside);
        break;
    case RoomBand::collapse_picture:
        draw_bedside(day.bgs, collapse_bedside);
        break;
    }
}

// ---- Charles ---------------------------------------------------------------

constexpr int WALK_Y = 58;

void draw_charles(const Day& day) {
    const int row = day.pdir ? 0 : SPRITE_H;
    const bool roaming = day.gamestate == GameState::roaming;
    if (roaming && day.engagedwith == need_eat) {
        const int frame = (day.gametimer / 3) % 2 == 0 ? 54 : 72; // a bite every three ticks
        draw_masked(sprite_cell(frame, 0), 54, 57);
    } else if (roaming && day.engagedwith == need_sleep) {
        draw_masked(in_bed, 136, 56);
    } else if (roaming && day.engagedwith == need_toilet) {
        // on the toilet, out of sight
    } else if (day.bWetpants) {
        draw_masked(sprite_cell(36, row), day.px - 9, WALK_Y);
    } else {
        const int frame = 18 * ((day.px / 2) % 2); // a step every two pixels
        draw_masked(sprite_cell(frame, row), day.px - 9, WALK_Y);
    }
}

// ---- The bottom band -------------------------------------------------------

void draw_dialogue(const Talk& talk) {
    draw_outline_band(75, 119);
    // A cursor past the conversation's end leaves the box empty.
    const int shown = talk.curConversationLine;
    if (shown < 0 || shown >= static_cast<int>(talk.curConversation.size()))
        return;
    const CLine& line = talk.curConversation[static_cast<size_t>(shown)];
    wrapprint(line.text, 40, 78, 14);
    const int column = static_cast<int>(line.speaker);
    masked_blit(bmp_portraits, buffer, bmp_w_portraits * column, 0, 3, 78, bmp_w_portraits,
                bmp_h_portraits);
}

// What each spot's prompt says, by need.
const char* const prompt_texts[NUM_NEEDS] = {"[talk]", "[eat]", "[go to toilet]", "[go to bed]"};

// The prompt of the spot Charles stands on while it offers its activity.
void draw_prompt(const Day& day) {
    if (const Spot* spot = spot_offered(day))
        textout_centre_ex(buffer, font, prompt_texts[spot->need], 80, 88, amber, -1);
}

} // namespace

void draw_day(const Day& day) {
    clear_to_color(buffer, black);
    if (day.gamestate == GameState::collapse && collapse_blacked_out(day.inittimer))
        return;
    const Layers& layers = layers_of(day.gamestate);
    if (layers.bars)
        draw_bars(day);
    draw_room_band(day, layers.room);
    if (layers.charles)
        draw_charles(day);
    switch (layers.bottom) {
    case BottomBand::dialogue:
        draw_dialogue(day.talk);
        break;
    case BottomBand::prompt:
        draw_prompt(day);
        break;
    case BottomBand::empty:
        break;
    }
}
