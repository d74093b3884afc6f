// Holds the X keyboard and pointer grabs, as a screen locker or another
// full-screen program would, until it is killed. Prints "grabbed" once it
// holds both, so a test knows when full screen can no longer be had.
#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "grabber: no display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    if (XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess ||
        XGrabPointer(d, root, False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
            GrabSuccess) {
        fprintf(stderr, "grabber: could not grab\n");
        return 1;
    }
    XSync(d, False);
    printf("grabbed\n");
    fflush(stdout);
    for (;;)
        pause();
}
