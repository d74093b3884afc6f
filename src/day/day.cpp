// The activity spots and what they offer.
#include "day/day.h"

const Spot spots[NUM_NEEDS] = {
    {need_talk, MIN_X, 23, true},
    {need_eat, 53, 71, false},
    {need_toilet, 90, 108, false},
    {need_sleep, 136, MAX_X, false},
};

const Spot* spot_at(int x, bool facing_right) {
    for (const Spot& spot : spots)
        if (x >= spot.from && x <= spot.to && !(spot.facing_left && facing_right))
            return &spot;
    return nullptr;
}

const Spot* spot_offered(const Day& day) {
    if (day.gamestate != GameState::roaming || day.engagedwith != NO_ACTIVITY ||
        day.afteractiontimer != 0 || day.numnonnoisy < 2)
        return nullptr;
    const Spot* spot = spot_at(day.px, day.pdir);
    if (!spot || day.noisebar[spot->need])
        return nullptr;
    if (spot->need == need_talk && day.nurseconversation >= NURSE_CONVERSATIONS)
        return nullptr;
    return spot;
}

bool in_conversation(const Day& day) {
    return day.gamestate == GameState::talking || day.gamestate == GameState::finale ||
           day.gamestate == GameState::aftermath;
}
