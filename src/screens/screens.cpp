// The intro caption and the title menu (the black interludes live in the header).
#include "screens/screens.h"
#include "view/view.h"

int titletimer = 0;
int bltime = 0;
bool escpressed = false;
int endmenutimer = 0;

int TitleLoop::selected = 0;
bool TitleLoop::begin = false;
bool TitleLoop::upheld = false;
bool TitleLoop::downheld = false;
bool TitleLoop::spaceheld = false;

// ---- Intro -------------------------------------------------------------------

void IntroLoop::initialize() {
    speed_count = 0; // the ticks that piled up during start-up are thrown away
    titletimer = 0;
    finishedtitle = false;
}

void IntroLoop::logic() {
    ++titletimer;
    // Ends on the 21st tick, or earlier on a left click or any key.
    if (titletimer > 20 || (mouse_b & 1) || any_key()) {
        place_pointer(400, 200);
        finishedtitle = true;
    }
}

void IntroLoop::draw() {
    clear_to_color(buffer, bgcol);
    textout_ex(buffer, font, "tolbrudin presents", 7, 45, amber, -1);
}

bool IntroLoop::quitcondition() { return quit || finishedtitle; }

// ---- Title menu ----------------------------------------------------------------

namespace {

struct MenuItem {
    const char* text;
    int text_x, text_y;
    int bar_x1, bar_y1, bar_x2, bar_y2;
};

const MenuItem menu_items[2] = {
    {"Start", 110, 32, 105, 30, 156, 40},
    {"Exit", 110, 50, 105, 48, 156, 58},
};

// A key-edge press of `k`: the blip, the other item, and the flag set until release.
void move_highlight(int k, bool& flag) {
    // Up and Down both just switch items, since there are only two: (0 + 1) % 2 = 1 and (1 + 1) %
    // 2 = 0.
    if (pressed(k, flag)) {
        playsample(255);
        TitleLoop::selected = (TitleLoop::selected + 1) % 2;
    }
}

} // namespace

void TitleLoop::initialize() {
    endmenutimer = 0;
    quit = false;
    begin = false;
    selected = 0;
    // Marking the keys as already down means a key still held when the menu opens counts only
    // after it is released and pressed again.
    upheld = downheld = spaceheld = escpressed = true;
    playmusic(1);
}

void TitleLoop::logic() {
    // While the blink after a choice runs, all input is ignored.
    if (endmenutimer > 0) {
        --endmenutimer;
        return;
    }
    if (pressed(KEY_ESC, escpressed))
        quit = true;
    move_highlight(KEY_UP, upheld);
    move_highlight(KEY_DOWN, downheld);
    if (pressed(KEY_SPACE, spaceheld)) {
        playsample(255);
        if (selected == 0)
            begin = true;
        else
            quit = true;
        // Starts a 10-tick blink. quitcondition holds the menu open until it runs out.
        endmenutimer = 10;
    }
}

void TitleLoop::draw() {
    masked_blit(bmp_title, buffer, 0, 0, 0, 0, bmp_w_title, bmp_h_title);
    // On the blink's last tick, neither item is drawn.
    if (endmenutimer == 1)
        return;
    for (int i = 0; i < 2; ++i) {
        const MenuItem& item = menu_items[i];
        if (i != selected) {
            textout_ex(buffer, font, item.text, item.text_x, item.text_y, amber, -1);
        } else if (endmenutimer % 2 == 0) {
            rectfill(buffer, item.bar_x1, item.bar_y1, item.bar_x2, item.bar_y2, amber);
            textout_ex(buffer, font, item.text, item.text_x, item.text_y, bgcol, amber);
        }
    }
}

// A choice ends the menu only once the blink is over.
bool TitleLoop::quitcondition() { return (quit || begin) && endmenutimer == 0; }
