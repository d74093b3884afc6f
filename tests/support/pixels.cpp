/*
 * Scans a rectangle pixel by pixel, both corners included, comparing raw getpixel values with one
 * colour, and either counts the matches or grows a box around them; the amber forms use the game's
 * `amber`.
 */
#include "pixels.h"

#include "frame/frame.h"

#include <algorithm>

std::ostream& operator<<(std::ostream& out, const AmberBox& b) {
    return out << "(" << b.x0 << ", " << b.y0 << ")-(" << b.x1 << ", " << b.y1 << ")";
}

int colour_count(BITMAP* bmp, int x0, int y0, int x1, int y1, int colour) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            n += getpixel(bmp, x, y) == colour;
    return n;
}

int amber_count(BITMAP* bmp, int x0, int y0, int x1, int y1) {
    return colour_count(bmp, x0, y0, x1, y1, amber);
}

AmberBox colour_box(BITMAP* bmp, int x0, int y0, int x1, int y1, int colour) {
    // The box starts inverted, past every edge, so the first match sets all four sides: a lone
    // match at (5, 7) gives (5, 7)-(5, 7).
    AmberBox box{x1 + 1, y1 + 1, x0 - 1, y0 - 1};
    bool any = false;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (getpixel(bmp, x, y) == colour) {
                any = true;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    // With no match, the default empty box is returned instead of the inverted start.
    return any ? box : AmberBox{};
}

AmberBox amber_box(BITMAP* bmp, int x0, int y0, int x1, int y1) {
    return colour_box(bmp, x0, y0, x1, y1, amber);
}
