// Reading the game's picture from a screenshot. The test knows the game's own
// art (the sheets under data/bmp, loaded here with Allegro running headless)
// and its words (the font, the wrapping and the conversations), and matches
// them cell by cell against the 160x120 picture the screen shows at x5.
#pragma once

#include "session.h"

#include <string>
#include <utility>
#include <vector>

// A need's bar in the top band.
enum class Bar {
    unreadable, // none of the looks below
    level,      // an outline from x0 + 11 to the level
    blink,      // a low need's blink: an amber block with a black outline
    hidden,     // only the frame (company, while he is depressed)
    noise,      // dots scattered over the slot: the need is lost
};
const char* bar_name(Bar b);

// What a screenshot shows of the day.
struct DayView {
    bool frame = false; // the rooms' frame: some picture of the day is drawn
    bool bars = false;  // the need bars' frame
    Bar bar[4] = {Bar::unreadable, Bar::unreadable, Bar::unreadable, Bar::unreadable};
    float level[4] = {-1, -1, -1, -1}; // read from a level outline, else -1
    bool strip = false;                // the four rooms side by side
    bool collapse_picture = false; // the bedroom in the middle, the nurse and the doctor at the bed
    bool final_picture = false;    // the bedroom in the middle, his daughter at the bed
    bool dialogue = false;         // the dialogue box
    int speaker = -1;              // whose portrait shows in it
    int conversation = -1, line = -1; // the line it shows, as the catalogue numbers them
    // Every line of the catalogue with those words (some are said twice, and
    // Charles's silences are all alike); conversation and line are the first.
    std::vector<std::pair<int, int>> same_words;
    std::string prompt;             // the activity prompt under the rooms, "" for none
    bool prompt_unreadable = false; // something amber under the rooms that is no prompt
    int charles_x = -1;             // where he stands or walks (his px), -1 when not seen so
    bool facing_right = false;
    bool wet = false;      // his accident sprite
    int eating_frame = -1; // at the table: eating frame 0 or 1, else -1
    bool asleep = false;   // lying in his bed in the strip

    // Bars over the strip with no dialogue: arrival, roaming or a pause.
    bool roaming_look() const { return frame && bars && strip && !dialogue; }
    std::string describe() const;
};

// Loads the game's sheets (once) and reads a screenshot as a frame of the day.
DayView read_day(const Shot& s);

// The opening caption, alone on black.
bool shows_caption(const Shot& s);
// The title picture; item 0 (Start) or 1 (Exit) highlighted, or -1 when
// neither bar shows (the blink after a choice).
bool shows_title(const Shot& s);
int title_highlight(const Shot& s);
// Amber cells in the highlight bar of title item 0 (Start, x 105-156, y 30-40)
// or 1 (Exit, y 48-58): 52 x 11 less the text when highlighted.
int highlight_cells(const Shot& s, int item);
// Nothing but black (a jittered pixel or two allowed).
bool shows_black(const Shot& s);

// One word for what a shot shows: "caption", "title", "black", "day",
// "talk N" (conversation N over the rooms), "collapse" (the rooms without
// bars), "aftermath N", "final" (the closing picture without words),
// "finale N", or "?".
std::string scene_of(const Shot& s);

// Number of lines of conversation n in the game's catalogue.
int lines_in(int conversation);
// Speaker (Person value) of a line.
int speaker_of(int conversation, int line);
