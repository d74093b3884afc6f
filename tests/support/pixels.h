// Reading a bitmap the way the tests look at the picture: how much of one
// colour lies in a rectangle, and the box that holds it.
#pragma once

#include <allegro.h>

#include <ostream>

// A rectangle, both corners included; empty when x1 < x0.
struct AmberBox {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const AmberBox& o) const {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};
std::ostream& operator<<(std::ostream& out, const AmberBox& b);

// Pixels of `colour` in the rectangle (x0, y0)-(x1, y1), corners included.
int colour_count(BITMAP* bmp, int x0, int y0, int x1, int y1, int colour);
int amber_count(BITMAP* bmp, int x0, int y0, int x1, int y1);
// The smallest box that holds every pixel of `colour` in the rectangle.
AmberBox colour_box(BITMAP* bmp, int x0, int y0, int x1, int y1, int colour);
AmberBox amber_box(BITMAP* bmp, int x0, int y0, int x1, int y1);
