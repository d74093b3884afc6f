/*
 * Checks that the headless buffer starts black and draws amber as 213, 140, 37.
 */
#include "headless.h"

#include <gtest/gtest.h>

TEST(Headless, ColoursAreMadeAfterDepthIsSet) {
    headless_allegro();
    EXPECT_EQ(pixel_rgb(buffer, 0, 0), (Rgb{0, 0, 0}));
    putpixel(buffer, 1, 1, amber);
    EXPECT_EQ(pixel_rgb(buffer, 1, 1), (Rgb{213, 140, 37}));
}
