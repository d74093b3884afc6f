// Launch to first presented frame, seen from outside as a player sees it:
// starts the game (from the current folder, with the current environment)
// and watches the X screen every millisecond for the moment its full-screen
// window appears and the moment the first amber pixel of the caption shows.
// Ends the game and repeats.
//
//   first_frame GAME [RUNS]        prints one line per run and the medians
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A mapped child of the root covering at least 800x600: the game's picture.
bool picture_mapped(Display* d, Window root) {
    Window r, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, root, &r, &parent, &children, &n))
        return false;
    bool found = false;
    for (unsigned i = 0; i < n && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable && a.width >= 800 &&
            a.height >= 600)
            found = true;
    }
    if (children)
        XFree(children);
    return found;
}

// Any amber pixel (213, 140, 37) where the caption is drawn.
bool caption_shows(Display* d, Window root) {
    XImage* img = XGetImage(d, root, 30, 220, 740, 50, AllPlanes, ZPixmap);
    if (!img)
        return false;
    bool found = false;
    for (int y = 0; y < img->height && !found; ++y)
        for (int x = 0; x < img->width && !found; ++x)
            found = XGetPixel(img, x, y) == 0xD58C25;
    XDestroyImage(img);
    return found;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: first_frame GAME [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "first_frame: no display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    std::vector<double> mapped_ms, frame_ms;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point t0 = Clock::now();
        const pid_t game = fork();
        if (game == 0) {
            execl(argv[1], argv[1], static_cast<char*>(nullptr));
            _exit(127);
        }
        double mapped = -1, frame = -1;
        while (frame < 0 && ms_since(t0) < 5000) {
            if (mapped < 0 && picture_mapped(d, root))
                mapped = ms_since(t0);
            if (caption_shows(d, root))
                frame = ms_since(t0);
            usleep(1000);
        }
        kill(game, SIGTERM);
        waitpid(game, nullptr, 0);
        printf("run %d: picture mapped %.0f ms, first frame %.0f ms after launch\n", run + 1, mapped,
               frame);
        if (mapped >= 0)
            mapped_ms.push_back(mapped);
        if (frame >= 0)
            frame_ms.push_back(frame);
        usleep(300000);
    }
    printf("median: picture mapped %.0f ms, first frame %.0f ms (%zu of %d runs)\n", median(mapped_ms),
           median(frame_ms), frame_ms.size(), runs);
    return frame_ms.size() == static_cast<size_t>(runs) ? 0 : 1;
}
