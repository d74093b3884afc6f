/*
 * Sets Allegro's key[] flags for the five day keys from the bits of a Keys mask.
 */
#include "day_keys.h"

#include "frame/frame.h"

void hold_keys(Keys keys) {
    key[KEY_LEFT] = (keys & HOLD_LEFT) ? 1 : 0;
    key[KEY_RIGHT] = (keys & HOLD_RIGHT) ? 1 : 0;
    key[KEY_SPACE] = (keys & HOLD_SPACE) ? 1 : 0;
    key[KEY_ENTER] = (keys & HOLD_ENTER) ? 1 : 0;
    key[KEY_ESC] = (keys & HOLD_ESC) ? 1 : 0;
}
