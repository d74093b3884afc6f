// The pause: on P, Pause or a pad's Start, and while the window has lost a
// focus it had. No tick runs and the music holds; the picture stays as it
// was, dimmed, with "paused" in the middle.
#include "frame/pause.h"

#include "frame/audio.h"
#include "frame/display.h"
#include "frame/frame.h"
#include "frame/input.h"
#include "frame/loop.h"

#include <xalleg.h>

#include <atomic>
#include <cstdint>

PauseState pause_state;

namespace {

// Allegro's X event thread tells of every focus change, twice or more for
// one change (its window and the frame around it): only noted there.
struct FocusNews {
    std::atomic<bool> changed{false}; // look at the focus again
    std::atomic<bool> came{false};    // it came to the game at least once
};
FocusNews focus_news;

void focus_in() {
    note_focus(true);
}
END_OF_STATIC_FUNCTION(focus_in)

void focus_out() {
    note_focus(false);
}
END_OF_STATIC_FUNCTION(focus_out)

// Window w is the game's drawing window or one that holds it (the window
// manager's frame, the full-screen window), but not the root.
bool holds_game_window(Display* d, Window w) {
    Window at = _xwin.window;
    while (at != None) {
        if (at == w)
            return true;
        Window root = None, parent = None, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, at, &root, &parent, &children, &n))
            return false;
        if (children)
            XFree(children);
        if (parent == root)
            return false;
        at = parent;
    }
    return false;
}

// The X server's word: the game has the keyboard when it holds the grab
// of full screen, or the focus is on its window, or the focus follows the
// pointer (a bare X server, where no window is given the focus); and its
// window is shown, not minimised or on another desktop.
FocusLook x_focus_look() {
    FocusLook look;
    if (!system_driver || system_driver->id != SYSTEM_XWINDOWS || !_xwin.display ||
        _xwin.window == None)
        return look;
    Display* d = _xwin.display;
    XLOCK();
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    look.given = _xwin.keyboard_grabbed || holds_game_window(d, focus);
    look.has = look.given || focus == PointerRoot;
    XWindowAttributes shown;
    if (XGetWindowAttributes(d, _xwin.window, &shown) && shown.map_state != IsViewable)
        look.has = false;
    XUNLOCK();
    return look;
}

BITMAP* paused_picture = nullptr;

// The paused picture on the screen (the buffer itself stays as the scene
// left it, for the tick that follows the pause).
void show_paused() {
    if (!paused_picture)
        paused_picture = create_bitmap_ex(32, BUFFER_W, BUFFER_H);
    if (!paused_picture || !screen)
        return;
    draw_paused_picture(paused_picture);
    BITMAP* const picture = buffer;
    buffer = paused_picture;
    show_picture();
    buffer = picture;
}

void hold_music(bool hold) {
    if (!dplay)
        return;
    if (hold)
        al_pause_duh(dplay);
    else
        al_resume_duh(dplay);
}

} // namespace

FocusLook (*focus_look)() = x_focus_look;

void note_focus(bool in) {
    if (in)
        focus_news.came = true;
    focus_news.changed = true;
}

void watch_focus() {
    // X has only the one switch mode: the game goes on in the background
    // unless it stops itself, which it does here.
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_IN, focus_in);
    set_display_switch_callback(SWITCH_OUT, focus_out);
    // The window manager may have given the window the focus already.
    focus_news.changed = true;
}

void draw_paused_picture(BITMAP* picture) {
    blit(buffer, picture, 0, 0, 0, 0, BUFFER_W, BUFFER_H);
    // Dimmed to half: each 8-bit channel halved, whatever their order.
    for (int y = 0; y < BUFFER_H; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(picture->line[y]);
        for (int x = 0; x < BUFFER_W; ++x)
            row[x] = (row[x] >> 1) & 0x7f7f7f;
    }
    // "paused" in a box in the middle, below where the caption stands.
    rectfill(picture, 50, 55, 109, 70, bgcol);
    rect(picture, 50, 55, 109, 70, amber);
    textout_centre_ex(picture, font, "paused", 80, 59, amber, -1);
}

bool hold_while_paused() {
    PauseState& p = pause_state;
    if (take_pause_presses() % 2)
        p.by_key = !p.by_key;
    // A switch between full screen and a window makes a new window, whose
    // focus starts afresh; the focus changes it made on the way are no loss.
    const bool switched = windowed != p.seen_windowed || screen != p.seen_screen;
    p.seen_windowed = windowed;
    p.seen_screen = screen;
    if (switched) {
        p.had_focus = false;
        p.by_focus = false;
    }
    if (focus_news.changed.exchange(false) || switched) {
        const bool came = focus_news.came.exchange(false);
        const FocusLook look = focus_look();
        p.had_focus = p.had_focus || came || look.given;
        p.by_focus = p.had_focus && !look.has;
    }
    const bool paused = p.by_key || p.by_focus;
    if (paused) {
        speed_count = 0; // the paused time is not made up
        if (!p.shown) {
            p.shown = true;
            hold_music(true);
            forget_presses();
            show_paused();
        } else if (switched) {
            show_paused();
        }
    } else if (p.shown) {
        p.shown = false;
        speed_count = 0;
        hold_music(false);
        forget_presses();
        clear_keybuf();
        show_picture();
    }
    return paused;
}
