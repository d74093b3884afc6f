// Clicks the close button of the window named "Charles" as a window manager
// does: a WM_DELETE_WINDOW message to the window. Status 1 when there is no
// such window, 2 without a display.
#include <X11/Xlib.h>

#include <cstring>

namespace {

Window named_charles(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool hit = strcmp(name, "Charles") == 0;
        XFree(name);
        if (hit)
            return w;
    }
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i)
        found = named_charles(d, children[i]);
    if (children)
        XFree(children);
    return found;
}

} // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 2;
    const Window w = named_charles(d, DefaultRootWindow(d));
    if (!w)
        return 1;
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, w, False, NoEventMask, &e);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
}
