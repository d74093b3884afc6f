// The desktop around the game. Allegro's window is named, classed and given the
// game's icon; where a window manager runs, full screen is that window shown
// full screen by the window manager on one monitor (no grab: the desktop's
// keys go on working); with none, Allegro's own full screen serves as before.
#include "frame/desktop.h"

#include "frame/window_icon.h"

#include <allegro.h>
// Allegro's X connection and window; after allegro.h.
#include <xalleg.h>

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <string>

// Allegro's X driver shows this XPM as the window's icon (its own by
// default); the library exports it without declaring it.
extern "C" void* allegro_icon;

DesktopState desktop;

namespace {

// The drawing a size is made of: the 32-pixel one for multiples of 32, else
// the 16-pixel one, each pixel a square of whole pixels (as the installed
// icons are drawn).
std::vector<uint32_t> icon_from(const char* const* drawing, int drawn, int size) {
    std::vector<uint32_t> px;
    px.reserve(static_cast<size_t>(size) * size);
    const int scale = size / drawn;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px.push_back(ICON_COLOURS[drawing[y / scale][x / scale] - 'a']);
    return px;
}

Atom atom(const char* name) {
    return XInternAtom(_xwin.display, name, False);
}

// A window property of 32-bit items (held in longs by Xlib), or empty.
std::vector<unsigned long> property(Window w, Atom name, Atom type) {
    std::vector<unsigned long> items;
    Atom got_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(_xwin.display, w, name, 0, 1024, False, type, &got_type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const unsigned long* v = reinterpret_cast<const unsigned long*>(data);
        items.assign(v, v + count);
    }
    if (data)
        XFree(data);
    return items;
}

// EWMH: a window manager says it runs by a window that names itself, and
// lists what it supports.
bool window_manager_shows_full_screen() {
    const Window root = XDefaultRootWindow(_xwin.display);
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const std::vector<unsigned long> on_root = property(root, check, XA_WINDOW);
    if (on_root.size() != 1)
        return false;
    // The check window must exist and name itself (else a window manager that
    // has gone left the property behind).
    const std::vector<unsigned long> on_child = property(on_root[0], check, XA_WINDOW);
    if (on_child.size() != 1 || on_child[0] != on_root[0])
        return false;
    const Atom full = atom("_NET_WM_STATE_FULLSCREEN");
    for (unsigned long a : property(root, atom("_NET_SUPPORTED"), XA_ATOM))
        if (a == full)
            return true;
    return false;
}

// The monitors: Xinerama's heads (which today's servers make from RandR's
// monitors), else RandR's monitors, else the whole screen.
std::vector<Monitor> monitors(int& primary) {
    std::vector<Monitor> ms;
    primary = -1;
    Display* d = _xwin.display;
    int event_base = 0, error_base = 0;
    if (XineramaQueryExtension(d, &event_base, &error_base) && XineramaIsActive(d)) {
        int n = 0;
        if (XineramaScreenInfo* heads = XineramaQueryScreens(d, &n)) {
            for (int i = 0; i < n; ++i)
                ms.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
            XFree(heads);
        }
    }
    if (XRRQueryExtension(d, &event_base, &error_base)) {
        int n = 0;
        if (XRRMonitorInfo* rr = XRRGetMonitors(d, XDefaultRootWindow(d), True, &n)) {
            std::vector<Monitor> from_randr;
            int rr_primary = -1;
            for (int i = 0; i < n; ++i) {
                from_randr.push_back({rr[i].x, rr[i].y, rr[i].width, rr[i].height});
                if (rr[i].primary)
                    rr_primary = i;
            }
            XRRFreeMonitors(rr);
            if (ms.empty()) {
                ms = from_randr;
                primary = rr_primary;
            } else if (rr_primary >= 0) { // the head that is RandR's primary monitor
                const Monitor& p = from_randr[static_cast<size_t>(rr_primary)];
                for (size_t i = 0; i < ms.size(); ++i)
                    if (ms[i].x == p.x && ms[i].y == p.y && ms[i].w == p.w && ms[i].h == p.h)
                        primary = static_cast<int>(i);
            }
        }
    }
    if (ms.empty())
        ms.push_back({0, 0, XDisplayWidth(d, _xwin.screen), XDisplayHeight(d, _xwin.screen)});
    return ms;
}

void send_state(Window w, bool add, Atom what) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_WM_STATE");
    e.xclient.format = 32;
    e.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    e.xclient.data.l[1] = static_cast<long>(what);
    e.xclient.data.l[2] = 0;
    e.xclient.data.l[3] = 1; // asked by an application
    XSendEvent(_xwin.display, XDefaultRootWindow(_xwin.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The window stays the size Allegro made it; its place is asked for as the
// player's own, so that the window manager keeps it on that monitor.
void ask_place(int x, int y, int w, int h) {
    if (XSizeHints* hints = XAllocSizeHints()) {
        hints->flags = PMinSize | PMaxSize | PBaseSize | USPosition | PPosition;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = hints->base_width = w;
        hints->min_height = hints->max_height = hints->base_height = h;
        XSetWMNormalHints(_xwin.display, _xwin.wm_window, hints);
        XFree(hints);
    }
    XMoveWindow(_xwin.display, _xwin.wm_window, x, y);
}

} // namespace

std::vector<uint32_t> window_icon(int size) {
    if (size % 32 == 0)
        return icon_from(ICON_32, 32, size);
    if (size % 16 == 0)
        return icon_from(ICON_16, 16, size);
    return {};
}

std::vector<unsigned long> window_icon_property() {
    std::vector<unsigned long> all;
    for (int size : WINDOW_ICON_SIZES) {
        all.push_back(static_cast<unsigned long>(size));
        all.push_back(static_cast<unsigned long>(size));
        for (uint32_t px : window_icon(size))
            all.push_back(px);
    }
    return all;
}

std::vector<const char*> window_icon_xpm() {
    // Built once: Allegro keeps the pointer and reads it whenever it sets up
    // the window again.
    static std::vector<std::string> lines;
    static std::vector<const char*> xpm;
    if (xpm.empty()) {
        const int colours = sizeof ICON_COLOURS / sizeof ICON_COLOURS[0];
        lines.push_back("32 32 " + std::to_string(colours) + " 1");
        for (int i = 0; i < colours; ++i) {
            char line[32];
            snprintf(line, sizeof line, "%c c #%06X", 'a' + i, ICON_COLOURS[i] & 0xFFFFFFu);
            lines.push_back(line);
        }
        for (const char* row : ICON_32)
            lines.push_back(row);
        for (const std::string& l : lines)
            xpm.push_back(l.c_str());
    }
    return xpm;
}

int monitor_holding(const std::vector<Monitor>& ms, int x, int y) {
    for (size_t i = 0; i < ms.size(); ++i)
        if (x >= ms[i].x && x < ms[i].x + ms[i].w && y >= ms[i].y && y < ms[i].y + ms[i].h)
            return static_cast<int>(i);
    return -1;
}

Monitor choose_monitor(const std::vector<Monitor>& ms, int x, int y, int primary) {
    if (ms.empty())
        return {};
    int i = monitor_holding(ms, x, y);
    if (i < 0)
        i = primary >= 0 && primary < static_cast<int>(ms.size()) ? primary : 0;
    return ms[static_cast<size_t>(i)];
}

void name_the_window() {
    xwin_set_window_name(WINDOW_CLASS_NAME, WINDOW_CLASS);
    static std::vector<const char*> xpm = window_icon_xpm();
    allegro_icon = static_cast<void*>(xpm.data());
}

void dress_the_window() {
    if (!_xwin.display || _xwin.wm_window == None)
        return;
    XLOCK();
    const std::vector<unsigned long> icon = window_icon_property();
    XChangeProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_ICON"), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
    desktop.managed = window_manager_shows_full_screen();
    XFlush(_xwin.display);
    XUNLOCK();
}

Monitor monitor_for_full_screen(bool from_window) {
    if (!_xwin.display)
        return {};
    XLOCK();
    int primary = -1;
    const std::vector<Monitor> ms = monitors(primary);
    const Window root = XDefaultRootWindow(_xwin.display);
    int x = -1, y = -1;
    if (from_window && _xwin.wm_window != None) {
        XWindowAttributes a;
        Window child;
        if (XGetWindowAttributes(_xwin.display, _xwin.wm_window, &a))
            XTranslateCoordinates(_xwin.display, _xwin.wm_window, root, a.width / 2, a.height / 2,
                                  &x, &y, &child);
    } else {
        Window r, child;
        int wx, wy;
        unsigned int mask;
        if (!XQueryPointer(_xwin.display, root, &r, &child, &x, &y, &wx, &wy, &mask))
            x = y = -1;
    }
    XUNLOCK();
    return choose_monitor(ms, x, y, primary);
}

void before_full_screen(const Monitor& m) {
    XLOCK();
    // Read when the window is first shown; later the request below does it.
    const Atom full = atom("_NET_WM_STATE_FULLSCREEN");
    XChangeProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_STATE"), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&full), 1);
    XMoveWindow(_xwin.display, _xwin.wm_window, m.x, m.y);
    XUNLOCK();
}

void after_full_screen(const Monitor& m) {
    XLOCK();
    ask_place(m.x, m.y, m.w, m.h);
    send_state(_xwin.wm_window, true, atom("_NET_WM_STATE_FULLSCREEN"));
    XFlush(_xwin.display);
    XUNLOCK();
    desktop.full = true;
    desktop.monitor = m;
}

void leave_the_pointer_alone() {
    if (!_xwin.display)
        return;
    XLOCK();
    _xwin.mouse_warped = 0;
    XUNLOCK();
}

void before_window() {
    XLOCK();
    XDeleteProperty(_xwin.display, _xwin.wm_window, atom("_NET_WM_STATE"));
    XUNLOCK();
}

void centre_window_on(const Monitor& m) {
    desktop.full = false;
    if (m.w <= 0 || m.h <= 0)
        return;
    XLOCK();
    XWindowAttributes a;
    if (XGetWindowAttributes(_xwin.display, _xwin.wm_window, &a))
        ask_place(m.x + (m.w - a.width) / 2, m.y + (m.h - a.height) / 2, a.width, a.height);
    XFlush(_xwin.display);
    XUNLOCK();
}
