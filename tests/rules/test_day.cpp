// The day tick by tick: walking, the spots, the confirm and escape keys, the
// needs' arithmetic and the events that follow when they run dry.
#include "day/day.h"
#include "day_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Presses through the welcome of a fresh day. The last tick run is the press
// that ended it: Charles roams at the left wall, facing left.
void welcome(DayDriver& day) {
    // The day starts with inittimer at 5, so four ticks stay in arrival.
    day.idle(4);
    ASSERT_EQ(day->gamestate, GameState::arrival);
    day.step(); // the fifth tick brings the welcome
    ASSERT_EQ(day->gamestate, GameState::talking);
    // The welcome ends on a Space tick, so Space is still held afterwards, and a caller who wants
    // a fresh press must first step once with no key.
    ASSERT_TRUE(day.talk_through());
    ASSERT_EQ(day->gamestate, GameState::roaming);
}

// Walks Charles to x, arriving facing the given way, then waits until an
// activity may start again.
void arrive(DayDriver& day, int x, bool facing_right) {
    // He is walked to one pixel short and takes the last step in the wanted direction, so he ends
    // facing it. Facing right needs x above MIN_X, and facing left needs x below MAX_X, or walk_to
    // fails.
    if (facing_right) {
        ASSERT_TRUE(day.walk_to(x - 1));
        day.step(HOLD_RIGHT);
    } else {
        ASSERT_TRUE(day.walk_to(x + 1));
        day.step(HOLD_LEFT);
    }
    // These four key-up ticks also release the arrow and let afteractiontimer, which reaches at
    // most 4, run out.
    day.idle(4);
    ASSERT_EQ(day->px, x);
    ASSERT_EQ(day->pdir, facing_right);
}

// Walks Charles to the toilet and starts using it.
void sit_on_the_toilet(DayDriver& day) {
    // 100 lies inside the toilet spot, whose bounds are tested below as 90 to 108.
    arrive(day, 100, true);
    day.step(HOLD_SPACE);
    ASSERT_EQ(day->engagedwith, need_toilet);
}

// The sum is rounded to float, so the expected drains can be compared exactly with EXPECT_EQ
// rather than with a tolerance.
float raised(float drain, float by) {
    const float sum = drain + by;
    return sum;
}

// ---- Entry and the keys ------------------------------------------------------------

TEST(Day, TheWelcomeComesOnTheFifthTickAndWaitsForAPress) {
    DayDriver day;
    day.idle(4);
    EXPECT_EQ(day->gamestate, GameState::arrival);
    day.step();
    EXPECT_EQ(day->gamestate, GameState::talking);
    EXPECT_EQ(day->talk.curconversationnumber, 0);
    EXPECT_EQ(day->talk.curConversation.size(), 12u);
    // Two hundred key-up ticks: with no fresh press the welcome stays on its first line, and no
    // need drains.
    day.idle(200);
    EXPECT_EQ(day->gamestate, GameState::talking);
    EXPECT_EQ(day->talk.curConversationLine, 0);
    EXPECT_EQ(day->gametimer, 0); // no roaming tick yet
    EXPECT_FLOAT_EQ(day->amounts[need_eat], 0.9f);
}

TEST(Day, APressOnTheTickTheWelcomeAppearsAlreadyTurnsItsFirstLine) {
    DayDriver day;
    // Ticks 1 to 4 hold nothing, because no entry has come yet, so Space on tick 5 is a fresh
    // press on the tick the welcome appears.
    day.run({{5, HOLD_SPACE}}, 5);
    EXPECT_EQ(day->gamestate, GameState::talking);
    EXPECT_EQ(day->talk.curConversationLine, 1);
}

TEST(Day, AConfirmKeyHeldFromTheTitleIsNoPressUntilReleased) {
    for (Keys held : {Keys{HOLD_SPACE}, Keys{HOLD_ENTER}, Keys{HOLD_SPACE | HOLD_ENTER}}) {
        SCOPED_TRACE(held);
        DayDriver day;
        // The day starts with spacepressed set (see the second-day test), so a key down from tick
        // 1 is taken as already pressed. Ticks 1 to 10 hold it, tick 11 releases it, and tick 12
        // is the first real press.
        day.run({{1, held}, {11, NO_KEYS}, {12, held}}, 10);
        EXPECT_EQ(day->gamestate, GameState::talking);
        EXPECT_EQ(day->talk.curConversationLine, 0);
        // run resumes from tick 10 with the same script, so only ticks 11 and 12 are played here.
        day.run({{1, held}, {11, NO_KEYS}, {12, held}}, 12);
        EXPECT_EQ(day->talk.curConversationLine, 1); // both keys at once count once
        day.run({{13, held}}, 20);
        EXPECT_EQ(day->talk.curConversationLine, 1); // held on, still one press
    }
}

TEST(Day, EscapeHeldFromTheTitleEndsNothingUntilPressedAgain) {
    DayDriver day;
    // escpressed also starts set, so Escape held from tick 1 counts only after its release on tick
    // 11.
    day.run({{1, HOLD_ESC}, {11, NO_KEYS}, {12, HOLD_ESC}}, 10);
    EXPECT_FALSE(day.quit());
    EXPECT_FALSE(day.over());
    day.run({{1, HOLD_ESC}, {11, NO_KEYS}, {12, HOLD_ESC}}, 11);
    EXPECT_FALSE(day.quit());
    day.run({{12, HOLD_ESC}}, 12);
    EXPECT_TRUE(day.quit());
    EXPECT_TRUE(day.over());
}

TEST(Day, AFreshEscapeEndsTheDayInEveryState) {
    // The day left alone (conversations pressed through) passes through
    // every state; Escape is pressed on its first tick in each.
    for (GameState state : {GameState::arrival, GameState::talking, GameState::roaming,
                            GameState::collapse, GameState::aftermath, GameState::eventpause,
                            GameState::finaleintro, GameState::finale, GameState::finaleoutro}) {
        SCOPED_TRACE(state_name(state));
        DayDriver day;
        day.step(); // Escape up for a tick first: one held from the title does not count
        // The tick limit only stops the loop if the state never comes; the assertion below then
        // fails.
        while (day->gamestate != state && !day.over() && day.tick() < 100000)
            day.step(idle_player(day));
        ASSERT_EQ(day->gamestate, state);
        ASSERT_FALSE(day.quit());
        day.step(HOLD_ESC);
        EXPECT_TRUE(day.quit());
        EXPECT_TRUE(day.over());
    }
}

TEST(Day, ATickCutShortByAnEmptyNeedSkipsWalkingTheConfirmKeyAndEscape) {
    DayDriver day;
    welcome(day);
    day.step(); // release the last press
    // This is below the drain of 0.0009 a tick after the welcome, so the next tick empties talk
    // and starts the depression pause.
    day->amounts[need_talk] = 0.0005f;
    const float eat = day->amounts[need_eat], toilet = day->amounts[need_toilet];
    const int before = day.tick();

    day.step(HOLD_ESC | HOLD_RIGHT | HOLD_SPACE);
    EXPECT_EQ(day->gamestate, GameState::eventpause);
    EXPECT_EQ(day->amounts[need_talk], 0.0f);
    EXPECT_EQ(day->amounts[need_eat], eat); // the needs after talk are not drained
    EXPECT_EQ(day->amounts[need_toilet], toilet);
    // Right was held, but the cut-short tick moved nothing.
    EXPECT_EQ(day->px, MIN_X);
    // The cut-short tick did not record Space as held, so the key is not marked as already down.
    EXPECT_FALSE(day->spacepressed);
    EXPECT_FALSE(day.quit());

    day.step(HOLD_ESC | HOLD_RIGHT | HOLD_SPACE); // still held on the next tick
    // Escape was not recorded on the cut-short tick either, so holding it on into this tick is a
    // fresh press.
    EXPECT_TRUE(day.quit());
    EXPECT_EQ(day.tick(), before + 2);
}

// ---- Walking -------------------------------------------------------------------------

TEST(Day, HeWalksAPixelATickBetweenTheWalls) {
    struct Case {
        int x;
        bool right;
        Keys keys;
        int want_x;
        bool want_right;
    };
    // pdir true means facing right. Against a wall the arrow only turns him, and with both arrows
    // held nothing changes.
    const Case cases[] = {
        {80, false, HOLD_RIGHT, 81, true},
        {80, true, HOLD_LEFT, 79, false},
        {80, true, HOLD_LEFT | HOLD_RIGHT, 80, true}, // both: neither moves nor turns
        {80, false, HOLD_LEFT | HOLD_RIGHT, 80, false},
        {MIN_X, true, HOLD_LEFT, MIN_X, false}, // against a wall he only turns
        {MAX_X, false, HOLD_RIGHT, MAX_X, true},
        {MAX_X, true, HOLD_RIGHT, MAX_X, true},
        {80, true, NO_KEYS, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " " << c.right << " keys " << c.keys);
        DayDriver day;
        welcome(day);
        day->px = c.x;
        day->pdir = c.right;
        day.step(c.keys);
        EXPECT_EQ(day->px, c.want_x);
        EXPECT_EQ(day->pdir, c.want_right);
    }
}

TEST(Day, ArrowsDoNothingOutsideRoamingOrWhileBusy) {
    DayDriver day;
    day.idle(5);
    // The welcome comes on tick 5, so right is held from tick 6 to 20 while it is on screen.
    day.run({{6, HOLD_RIGHT}}, 20); // the welcome is on screen
    EXPECT_EQ(day->px, MIN_X);
    EXPECT_FALSE(day->pdir);

    DayDriver busy;
    welcome(busy);
    arrive(busy, 60, true);
    busy.step(HOLD_SPACE);
    ASSERT_EQ(busy->engagedwith, need_eat);
    // While eating, arrows neither move nor turn him.
    busy.step(HOLD_LEFT);
    busy.step(HOLD_LEFT);
    EXPECT_EQ(busy->px, 60);
    EXPECT_TRUE(busy->pdir);
}

// ---- The spots -----------------------------------------------------------------------

TEST(Day, EachSpotAnswersOnlyWithinItsBounds) {
    struct Case {
        int x;
        bool right;
        GameState state;  // after the press
        int engaged;      // after the press
        int conversation; // built by the press, or -1
    };
    // The bounds read from these rows are talk from MIN_X to 23 facing left only, eat 53 to 71
    // either way, toilet 90 to 108, and sleep from 136 to MAX_X. Conversation 1 is the first nurse
    // chat, and 11 is the first bedtime words.
    const Case cases[] = {
        {MIN_X, false, GameState::talking, -1, 1},
        {23, false, GameState::talking, -1, 1},
        {24, false, GameState::roaming, -1, -1},
        {20, true, GameState::roaming, -1, -1}, // the nurse only when facing her
        {52, true, GameState::roaming, -1, -1},
        {53, true, GameState::roaming, need_eat, -1},
        {71, true, GameState::roaming, need_eat, -1},
        {71, false, GameState::roaming, need_eat, -1},
        {72, true, GameState::roaming, -1, -1},
        {89, true, GameState::roaming, -1, -1},
        {90, true, GameState::roaming, need_toilet, -1},
        {108, false, GameState::roaming, need_toilet, -1},
        {109, true, GameState::roaming, -1, -1},
        {135, true, GameState::roaming, -1, -1},
        {136, true, GameState::talking, -1, 11},
        {MAX_X, true, GameState::talking, -1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "px " << c.x << (c.right ? " right" : " left"));
        DayDriver day;
        welcome(day);
        arrive(day, c.x, c.right);
        // The number is cleared so that the assertion below sees only a conversation built by this
        // press.
        day->talk.curconversationnumber = -1;
        day.step(HOLD_SPACE);
        EXPECT_EQ(day->gamestate, c.state);
        EXPECT_EQ(day->engagedwith, c.engaged);
        EXPECT_EQ(day->talk.curconversationnumber, c.conversation);
        EXPECT_EQ(day->talk.curConversationLine,
                  0); // the press that starts a talk is not its first advance
        EXPECT_EQ(day->px, c.x);
    }
}

TEST(Day, NoActivityStartsOnTheThreeTicksAfterAConversationEnds) {
    // The welcome ends on tick T with Charles on the talk spot. A press needs
    // the key up the tick before, so the earliest is on T + 2.
    for (int after : {2, 3, 4, 5}) {
        SCOPED_TRACE(after);
        DayDriver day;
        welcome(day);
        const int end = day.tick();
        // The idle ticks also release the Space left down by the welcome's last press.
        day.idle(after - 1);
        day.step(HOLD_SPACE);
        ASSERT_EQ(day.tick(), end + after);
        // A press on T + 2 or T + 3 is ignored, and one on T + 4 opens the first chat.
        EXPECT_EQ(day->gamestate, after >= 4 ? GameState::talking : GameState::roaming);
        EXPECT_EQ(day->nurseconversation, after >= 4 ? 1 : 0);
    }
}

TEST(Day, TheNurseChatsThreeTimesADayAndEachChatFillsTheTalkNeed) {
    DayDriver day;
    welcome(day);
    // The welcome's end has already raised every drain from 0.0006 by 0.0003.
    float drain = raised(0.0006f, 0.0003f);
    EXPECT_EQ(day->amounts[need_talk], 1.0f);
    EXPECT_EQ(day->damounts[need_eat], drain);
    const size_t lines[] = {20, 21, 4};
    for (int chat = 1; chat <= 3; ++chat) {
        SCOPED_TRACE(chat);
        day.idle(30); // let the talk need go down a little
        ASSERT_LT(day->amounts[need_talk], 1.0f);
        day.step(HOLD_SPACE);
        ASSERT_EQ(day->gamestate, GameState::talking);
        EXPECT_EQ(day->talk.curconversationnumber, chat);
        EXPECT_EQ(day->talk.curConversation.size(), lines[chat - 1]);
        EXPECT_EQ(day->nurseconversation, chat);
        EXPECT_TRUE(day->talkingToNurse);
        // The press that opened the chat is released first, so talk_through starts with a fresh
        // press.
        day.step();
        ASSERT_TRUE(day.talk_through());
        // Each chat's end raises every drain by another 0.0003 and refills talk to 1.0.
        drain = raised(drain, 0.0003f);
        EXPECT_EQ(day->amounts[need_talk], 1.0f);
        EXPECT_FALSE(day->talkingToNurse);
        for (int i = 0; i < NUM_NEEDS; ++i)
            EXPECT_EQ(day->damounts[i], drain);
    }
    day.idle(10);
    // After three chats the nurse answers nothing, and the last conversation number stays 3.
    day.step(HOLD_SPACE); // a fourth visit
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->nurseconversation, 3);
    EXPECT_EQ(day->talk.curconversationnumber, 3);
}

// ---- Activities ----------------------------------------------------------------------

TEST(Day, EatingEndsWithHimAtTheTableFacingLeft) {
    struct Case {
        int x;
        bool right;
        Keys held; // all through the meal, so also on the tick it ends
        int want_x;
        bool want_right;
    };
    // A finished meal puts him at 65 facing left, wherever he sat. An arrow still held on that
    // tick then moves him one pixel from 65 in the same tick.
    const Case cases[] = {
        {53, true, NO_KEYS, 65, false},
        {71, true, NO_KEYS, 65, false},
        {60, false, NO_KEYS, 65, false},
        {53, true, HOLD_RIGHT, 66, true}, // walking comes after the needs in a tick
        {71, true, HOLD_LEFT, 64, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " keys " << c.held);
        DayDriver day;
        welcome(day);
        arrive(day, c.x, c.right);
        day.step(HOLD_SPACE);
        ASSERT_EQ(day->engagedwith, need_eat);
        // The cap of 400 ticks only stops a meal that never ends.
        for (int i = 0; i < 400 && day->engagedwith == need_eat; ++i) {
            EXPECT_EQ(day->px, c.x);
            day.step(c.held);
        }
        EXPECT_EQ(day->engagedwith, -1);
        EXPECT_EQ(day->px, c.want_x);
        EXPECT_EQ(day->pdir, c.want_right);
    }
}

TEST(Day, RefillsCompleteOnTheirOwnTick) {
    struct Case {
        float from;
        int ticks;
    };
    // The toilet refills 0.003 a tick. From 0, 333 refills give 0.999, below the threshold, and
    // the 334th crosses it. From 0.9, the 34th does.
    for (const Case& c : {Case{0.0f, 334}, Case{0.9f, 34}}) {
        SCOPED_TRACE(c.from);
        DayDriver day;
        welcome(day);
        sit_on_the_toilet(day);
        // Set after the start press, so counting begins with the next tick.
        day->amounts[need_toilet] = c.from;
        const float drain = day->damounts[need_eat];
        for (int t = 1; t < c.ticks; ++t)
            day.step();
        EXPECT_EQ(day->engagedwith, need_toilet);
        EXPECT_LT(day->amounts[need_toilet], 0.9999999f);
        day.step();
        EXPECT_EQ(day->engagedwith, -1);
        EXPECT_GE(day->amounts[need_toilet], 0.9999999f);
        // Each completion raises every drain by 0.00015.
        EXPECT_EQ(day->damounts[need_eat], raised(drain, 0.00015f));
        if (c.from == 0.0f) {
            // The level is not clipped on completion and ends just above 1.
            EXPECT_NEAR(day->amounts[need_toilet], 1.002003f, 0.0000005f);
        }
    }
}

// The level a refill lands on, found by stepping through the floats below
// `target` until one plus the refill of 0.003 is exactly `target`.
float level_before(float target) {
    // The search starts at target - 0.003 and moves one float at a time, up when the sum falls
    // short and down when it overshoots. It gives up after 1000 tries, for example when it swings
    // between two neighbours.
    float from = target - 0.003f;
    for (int tries = 0; tries < 1000; ++tries) {
        const float landed = from + 0.003f;
        if (landed == target)
            return from;
        from = std::nextafter(from, landed < target ? 1.0f : 0.0f);
    }
    ADD_FAILURE() << "no float lands on " << target;
    return from;
}

TEST(Day, ARefillCompletesFromTheSecondFloatBelowOne) {
    // The threshold is 1 - 2^-23 (written 0.9999999): a refill landing there
    // or on the float above it (1 - 2^-24, 0.99999994) completes; one landing
    // on the float below it (1 - 2^-22) does not.
    const float second_below_one = 1.0f - 1.0f / 8388608.0f;
    struct Case {
        const char* name;
        float lands_on;
        bool completes;
    } cases[] = {
        {"1 - 2^-22", std::nextafter(second_below_one, 0.0f), false},
        {"1 - 2^-23", second_below_one, true},
        {"1 - 2^-24", std::nextafter(1.0f, 0.0f), true},
        {"1", 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayDriver day;
        welcome(day);
        sit_on_the_toilet(day);
        // The next refill lands exactly on lands_on, so whether the activity completes depends
        // only on where the threshold lies.
        day->amounts[need_toilet] = level_before(c.lands_on);
        day.step();
        EXPECT_EQ(day->amounts[need_toilet], c.lands_on);
        EXPECT_EQ(day->engagedwith, c.completes ? -1 : need_toilet);
    }
}

TEST(Day, StartingAnActivityOnAFullNeedCompletesItOnTheNextTick) {
    DayDriver day;
    welcome(day);
    arrive(day, 60, true);
    day.step(HOLD_SPACE);
    ASSERT_EQ(day->engagedwith, need_eat);
    // The loop stops on the tick before the refill that reaches the threshold, so the next tick
    // completes the meal.
    for (int i = 0; i < 400 && day->amounts[need_eat] + 0.003f < 0.9999999f; ++i)
        day.step();
    const float drain = day->damounts[need_sleep];
    day.step(HOLD_SPACE); // he finishes, and the same press sits him down again
    EXPECT_EQ(day->engagedwith, need_eat);
    EXPECT_EQ(day->px, 65);
    EXPECT_EQ(day->damounts[need_sleep], raised(drain, 0.00015f));
    // A full need completes again on the tick after it is started, and this second completion
    // raises the drains again.
    day.step();
    EXPECT_EQ(day->engagedwith, -1);
    EXPECT_EQ(day->damounts[need_sleep], raised(raised(drain, 0.00015f), 0.00015f));
}

TEST(Day, TheFirstBedtimeIsAWordToHimselfAndThenStraightToSleep) {
    DayDriver day;
    welcome(day);
    arrive(day, 140, true);
    day.step(HOLD_SPACE);
    EXPECT_EQ(day->gamestate, GameState::talking);
    EXPECT_EQ(day->talk.curconversationnumber, 11);
    EXPECT_TRUE(day->hasbeentosleep);
    EXPECT_TRUE(day->goingtosleep);
    EXPECT_EQ(day->engagedwith, -1);
    // The welcome-like press is released, so the next Space is a fresh press on the one-line
    // monologue.
    day.step();
    const float sleep = day->amounts[need_sleep];
    day.step(HOLD_SPACE); // the monologue has one line
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->engagedwith, need_sleep);
    EXPECT_FALSE(day->goingtosleep);
    day.step();
    // Sleep then refills at 0.003 a tick, like the other activities.
    EXPECT_EQ(day->amounts[need_sleep], sleep + 0.003f);

    ASSERT_TRUE(day.idle_until([&day] { return day->engagedwith == -1; }, 400));
    // He leaves the bed's spot and comes back, arriving at 140 facing right.
    ASSERT_TRUE(day.walk_to(120));
    ASSERT_TRUE(day.walk_to(140));
    day.step(HOLD_SPACE); // the second time he just goes to sleep
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->engagedwith, need_sleep);
}

TEST(Day, WithOneNeedLeftNothingStartsAndItRunsDry) {
    DayDriver day;
    welcome(day);
    // Only sleep is left. The press at the bed starts neither sleep nor the first bedtime words,
    // and the level drains until he collapses from lack of sleep.
    day->noisebar[need_talk] = day->noisebar[need_eat] = day->noisebar[need_toilet] = true;
    arrive(day, 140, true);
    day.step(HOLD_SPACE);
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->engagedwith, -1);
    EXPECT_FALSE(day->hasbeentosleep);
    EXPECT_TRUE(day.idle_until([&day] { return day->gamestate == GameState::collapse; }, 2000));
    EXPECT_EQ(day->collapsetype, CollapseType::no_sleep);
}

TEST(Day, WithExactlyTwoNeedsLeftEveryDrainIsPinnedAtTheStartOfEachTick) {
    for (int lost = 1; lost <= 3; ++lost) {
        SCOPED_TRACE(lost);
        DayDriver day;
        welcome(day);
        for (int i = 0; i < lost; ++i)
            day->noisebar[i] = true;
        day.step();
        for (int i = 0; i < NUM_NEEDS; ++i)
            EXPECT_EQ(day->damounts[i], lost == 2 ? 0.004f : raised(0.0006f, 0.0003f));
    }

    // A completion raises the drains for the rest of its tick only.
    DayDriver day;
    welcome(day);
    day->noisebar[need_talk] = day->noisebar[need_eat] = true;
    sit_on_the_toilet(day);
    // 0.9945 reaches 0.9975 on the next tick and about 1.0005 on the one after, which completes.
    day->amounts[need_toilet] = 0.9945f;
    day.step();
    ASSERT_EQ(day->engagedwith, need_toilet);
    const float sleep = day->amounts[need_sleep];
    day.step();
    ASSERT_EQ(day->engagedwith, -1);
    const float pinned_and_raised = raised(0.004f, 0.00015f);
    EXPECT_EQ(day->damounts[need_sleep], pinned_and_raised);
    // Sleep comes after the toilet in the order, so it already drains faster.
    EXPECT_EQ(day->amounts[need_sleep], sleep - pinned_and_raised);
    day.step();
    EXPECT_EQ(day->damounts[need_sleep], 0.004f);

    // So does the end of a conversation, and the pin starts on the tick after
    // the count of needs drops to two.
    DayDriver depressed;
    welcome(depressed);
    depressed->noisebar[need_eat] = true;
    // This is below the 0.0009 drain, so the next tick starts the depression pause. Talk is lost
    // only when that talk ends, which leaves two needs.
    depressed->amounts[need_talk] = 0.0005f;
    depressed.step();
    ASSERT_EQ(depressed->gamestate, GameState::eventpause);
    depressed.idle(4);
    ASSERT_TRUE(depressed.talk_through());
    EXPECT_TRUE(depressed->noisebar[need_talk]);
    // Raised twice from 0.0006: once by the welcome's end and once by this talk's end.
    EXPECT_EQ(depressed->damounts[need_sleep], raised(raised(0.0006f, 0.0003f), 0.0003f));
    depressed.step();
    EXPECT_EQ(depressed->damounts[need_sleep], 0.004f);
}

TEST(Day, AnActivityHoldsOffEveryEventUntilItIsDone) {
    struct Case {
        int busy;
        std::vector<int> empty;
        int ticks_after_done; // when the first event comes
        GameState state;
        int conversation; // built by the event, or -1
    };
    const Case cases[] = {
        {need_eat, {need_sleep}, 0, GameState::collapse, -1}, // later in the order: the same tick
        {need_eat, {need_toilet}, 0, GameState::eventpause, 6},
        {need_sleep, {need_eat}, 1, GameState::collapse, -1}, // earlier: the tick after
        {need_sleep, {need_talk, need_eat}, 1, GameState::eventpause, 12}, // talk goes first
        {need_toilet,
         {need_eat, need_sleep},
         0,
         GameState::collapse,
         -1}, // sleep, after the toilet, first
    };
    // Talk has no activity, so its 0 is never used. 140 at the bed starts sleep directly, because
    // hasbeentosleep is set.
    const int spot[NUM_NEEDS] = {0, 60, 100, 140};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "busy with " << need_name(c.busy));
        DayDriver day;
        welcome(day);
        day->hasbeentosleep = true;
        arrive(day, spot[c.busy], true);
        day.step(HOLD_SPACE);
        ASSERT_EQ(day->engagedwith, c.busy);
        day->amounts[c.busy] = 0.99f; // done on the fourth tick from here
        for (int need : c.empty)
            day->amounts[need] = 0.0f;
        const float drain = day->damounts[need_talk];
        day.idle(3);
        EXPECT_EQ(day->gamestate, GameState::roaming);
        EXPECT_EQ(day->engagedwith, c.busy);
        for (int need : c.empty)
            EXPECT_EQ(day->amounts[need], 0.0f);
        // Cleared so that the assertion below sees only a conversation built by the event. -1
        // means none.
        day->talk.curconversationnumber = -1;
        day.step();
        EXPECT_EQ(day->engagedwith, -1);
        EXPECT_EQ(day->damounts[need_talk], raised(drain, 0.00015f));
        if (c.ticks_after_done == 1) {
            EXPECT_EQ(day->gamestate, GameState::roaming);
            day.step();
        }
        EXPECT_EQ(day->gamestate, c.state);
        EXPECT_EQ(day->talk.curconversationnumber, c.conversation);
        if (c.state == GameState::collapse) {
            EXPECT_EQ(day->collapsetype,
                      c.empty.back() == need_sleep ? CollapseType::no_sleep : CollapseType::hunger);
        }
    }
}

// ---- Needs running dry ---------------------------------------------------------------

TEST(Day, LeftAloneAfterTheWelcomeThreeNeedsRunDryOnTheSameRoamingTick) {
    DayDriver day;
    welcome(day);
    ASSERT_EQ(day->damounts[need_eat], raised(0.0006f, 0.0003f));
    // From 0.9, a drain of 0.0009 a tick empties eat, toilet and sleep on about the thousandth
    // roaming tick. Float rounding leaves each one just above a millionth after 1000 ticks.
    day.idle(1000);
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->gametimer, 1000);
    float level[NUM_NEEDS];
    for (int i = 0; i < NUM_NEEDS; ++i) {
        level[i] = day->amounts[i];
        EXPECT_GT(level[i], 0.000001f);
    }
    for (int i = need_eat; i < NUM_NEEDS; ++i) {
        const float next = level[i] - day->damounts[i];
        EXPECT_LE(next, 0.0f) << need_name(i) << " would not be empty on tick 1001";
    }
    day.step();
    EXPECT_EQ(day->gametimer, 1001);
    EXPECT_EQ(day->gamestate, GameState::collapse); // eat comes first
    EXPECT_EQ(day->collapsetype, CollapseType::hunger);
    EXPECT_EQ(day->inittimer, 30);
    EXPECT_EQ(day->amounts[need_eat], 0.0f);
    // The collapse from hunger cuts the tick short, so toilet and sleep are not drained on it.
    EXPECT_EQ(day->amounts[need_toilet], level[need_toilet]);
    EXPECT_EQ(day->amounts[need_sleep], level[need_sleep]);
    EXPECT_GT(day->amounts[need_talk], 0.0f);
}

TEST(Day, TheTalkNeedAloneRunsDryOnRoamingTick1112) {
    DayDriver day;
    welcome(day);
    day->noisebar[need_eat] = day->noisebar[need_toilet] = day->noisebar[need_sleep] = true;
    // Talk starts at 1.0 and drains 0.0009 a tick: after 1111 ticks it holds about 0.0001, and
    // tick 1112 empties it.
    day.idle(1111);
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_GT(day->amounts[need_talk], 0.000001f);
    day.step();
    EXPECT_EQ(day->gametimer, 1112);
    EXPECT_EQ(day->gamestate, GameState::eventpause);
    EXPECT_TRUE(day->bDepressed);
}

TEST(Day, ALevelFromZeroToOneMillionthCountsAsEmpty) {
    const struct {
        float level;
        bool empty;
    } cases[] = {{0.0f, true}, {0.0000005f, true}, {0.000001f, true}, {0.0000011f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        DayDriver day;
        welcome(day);
        day->amounts[need_eat] = c.level;
        day->damounts[need_eat] = 0.0f; // so the drained level is exactly this one
        day.step();
        // The level is kept as it was even when it counts as empty.
        EXPECT_EQ(day->amounts[need_eat], c.level);
        EXPECT_EQ(day->gamestate, c.empty ? GameState::collapse : GameState::roaming);
    }
}

TEST(Day, EmptyNeedsRaiseTheirEventsOneAtATimeInNeedOrder) {
    DayDriver day;
    welcome(day);
    // Every need is set to 0.0005, below one tick's drain, so each runs dry as soon as it is
    // drained.
    for (float& level : day->amounts)
        level = 0.0005f;
    ASSERT_TRUE(play_day(day, idle_player, 5000));

    // Each event comes on the first roaming tick after the one before it.
    std::vector<std::string> order;
    int back_at = -1;
    for (const DayEvent& e : day.log()) {
        const bool event =
            e.what == "eventpause 12" || e.what == "eventpause 6" || e.what == "collapse";
        if (event) {
            order.push_back(e.what);
            if (back_at >= 0) {
                EXPECT_EQ(e.tick, back_at + 1) << e.what;
            }
        }
        if (e.what == "roaming")
            back_at = e.tick;
        // Aftermath 5 follows a collapse from hunger and aftermath 4 one from lack of sleep (see
        // the collapse test below), so the aftermath label names the collapse before it.
        if (e.what.rfind("aftermath", 0) == 0)
            order.back() += e.what == "aftermath 5" ? " from hunger" : " from no sleep";
    }
    EXPECT_EQ(order, (std::vector<std::string>{"eventpause 12", "collapse from hunger",
                                               "eventpause 6", "collapse from no sleep"}));
}

TEST(Day, DepressionLosesTheTalkNeedAndTheNurseForTheDay) {
    DayDriver day;
    welcome(day);
    day.step();
    day->amounts[need_talk] = 0.0005f;
    day.step();
    ASSERT_EQ(day->gamestate, GameState::eventpause);
    EXPECT_TRUE(day->bDepressed);
    EXPECT_EQ(day->talk.curconversationnumber, 12);
    // Talk is not lost yet; it is lost only when the depression talk ends.
    EXPECT_FALSE(day->noisebar[need_talk]);
    day.idle(4);
    ASSERT_EQ(day->gamestate, GameState::talking);
    ASSERT_TRUE(day.talk_through());
    EXPECT_TRUE(day->noisebar[need_talk]);
    EXPECT_EQ(day->amounts[need_talk], 0.0f); // the nurse did not refill it
    EXPECT_EQ(day->afteractiontimer, 4);

    // He walks back to the nurse facing left, and the four idle ticks in arrive let
    // afteractiontimer run out, so the press below is refused by the nurse herself.
    arrive(day, MIN_X, false);
    day.step(HOLD_SPACE);
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->nurseconversation, 0);
}

TEST(Day, AfterAnAccidentHisPantsStayWetUntilTheNurseHasSpoken) {
    DayDriver day;
    welcome(day);
    day.step();
    day->amounts[need_toilet] = 0.0005f;
    day.step();
    ASSERT_EQ(day->gamestate, GameState::eventpause);
    EXPECT_EQ(day->talk.curconversationnumber, 6);
    // The cap of 50 presses only stops the loop if the talk never ends. Each press spends two
    // ticks, so the pause's ticks pass as well.
    for (int i = 0; i < 50 && (day->gamestate == GameState::eventpause ||
                               day->gamestate == GameState::talking);
         ++i) {
        EXPECT_TRUE(day->bWetpants);
        EXPECT_FALSE(day->noisebar[need_toilet]);
        day.press();
    }
    EXPECT_FALSE(day->bWetpants);
    EXPECT_TRUE(day->noisebar[need_toilet]);
}

TEST(Day, ACollapseEndsInItsOwnTalkAndLosesItsNeed) {
    struct Case {
        int need;
        CollapseType type;
        int conversation;
        size_t lines;
    };
    for (const Case& c : {Case{need_eat, CollapseType::hunger, 5, 13},
                          Case{need_sleep, CollapseType::no_sleep, 4, 8}}) {
        SCOPED_TRACE(need_name(c.need));
        DayDriver day;
        welcome(day);
        // Releases the welcome's last press before the need is emptied.
        day.step();
        day->amounts[c.need] = 0.0005f;
        day.step();
        ASSERT_EQ(day->gamestate, GameState::collapse);
        EXPECT_EQ(day->collapsetype, c.type);
        // The collapse lasts 30 ticks. On the 30th the aftermath talk is built and the need is
        // marked lost.
        day.idle(29);
        EXPECT_EQ(day->gamestate, GameState::collapse);
        EXPECT_FALSE(day->noisebar[c.need]);
        day.step();
        EXPECT_EQ(day->gamestate, GameState::aftermath);
        EXPECT_EQ(day->talk.curconversationnumber, c.conversation);
        EXPECT_EQ(day->talk.curConversation.size(), c.lines);
        EXPECT_TRUE(day->noisebar[c.need]);
        ASSERT_TRUE(day.talk_through());
        EXPECT_EQ(day->gamestate, GameState::roaming);
    }
}

TEST(Day, WithNoNeedLeftHeWalksFortyTicksBeforeTheCloseBegins) {
    DayDriver day;
    welcome(day);
    for (bool& lost : day->noisebar)
        lost = true;
    // The needs were lost by hand, so he walks right on each of the 40 roaming ticks before the
    // close.
    for (int t = 1; t <= 40; ++t)
        day.step(HOLD_RIGHT);
    EXPECT_EQ(day.music(), DAY_TRACK);
    EXPECT_EQ(day->gamestate, GameState::roaming);
    EXPECT_EQ(day->px, MIN_X + 40);
    EXPECT_FALSE(day->lastscenestarted);
    day.step(HOLD_RIGHT);
    EXPECT_EQ(day->gamestate, GameState::finaleintro);
    EXPECT_EQ(day.music(), CLOSE_TRACK); // the title's track plays over the close
    EXPECT_TRUE(day->lastscenestarted);
    EXPECT_EQ(day->inittimer, 19); // counted down on the tick it began
    // He does not move on the tick the lead-in begins, although right is held.
    EXPECT_EQ(day->px, MIN_X + 40);
    // 18 ticks of the 19-tick lead-in pass, so the 19th tick carries the press.
    day.idle(18);
    EXPECT_EQ(day->gamestate, GameState::finaleintro);
    day.step(HOLD_SPACE); // the press on the tick Jane comes already turns a line
    EXPECT_EQ(day->gamestate, GameState::finale);
    EXPECT_EQ(day->talk.curconversationnumber, 9);
    EXPECT_EQ(day->talk.curConversationLine, 1);

    day.step();
    const float drain = day->damounts[need_eat];
    ASSERT_TRUE(day.talk_through());
    EXPECT_EQ(day->gamestate, GameState::finaleoutro);
    EXPECT_EQ(day->inittimer, 30);
    EXPECT_EQ(day->afteractiontimer, 4); // the common end steps run, unseen
    // The finale's end raises the drains by 0.0003, like the end of any other conversation.
    EXPECT_EQ(day->damounts[need_eat], raised(drain, 0.0003f));
    day.idle(29);
    EXPECT_FALSE(day.finished());
    day.step();
    EXPECT_TRUE(day.finished());
    EXPECT_TRUE(day.over());
    day.idle(10); // ticks already pending still run
    EXPECT_EQ(day->gamestate, GameState::finaleoutro);
    EXPECT_TRUE(day.finished());
}

// ---- A second day --------------------------------------------------------------------

TEST(Day, ASecondDayStartsClean) {
    struct FirstDay {
        const char* how;
        Player player;
        int ticks;
    };
    const FirstDay first_days[] = {
        {"played to its end", caring_player, 100000},
        {"left during the second chat", nullptr, 0},
    };
    for (const FirstDay& first : first_days) {
        SCOPED_TRACE(first.how);
        // The first driver lives in the block below, so it is gone before the second driver
        // borrows the same Day.
        Day played; // both days are played on the same state
        {
            DayDriver day(played);
            if (first.player) {
                ASSERT_TRUE(play_day(day, first.player, first.ticks));
                ASSERT_TRUE(day.finished());
            } else {
                welcome(day);
                day->hasbeentosleep = true;
                day->noisebar[need_toilet] = true;
                // The welcome ended on tick T with Space held. Three idle ticks make T + 4 the
                // first tick a press reaches the nurse.
                day.idle(3);
                day.step(HOLD_SPACE);
                ASSERT_TRUE(day.talk_through());
                day.idle(3);
                day.step(HOLD_SPACE);
                // Releases the press that opened the second chat, so the two presses below each
                // turn one line.
                day.idle(1);
                day.press();
                day.press();
                ASSERT_EQ(day->talk.curconversationnumber, 2);
                ASSERT_EQ(day->talk.curConversationLine, 2);
                day.step(HOLD_ESC);
                ASSERT_TRUE(day.quit());
            }
        }
        DayDriver day(played);
        EXPECT_EQ(day.music(), DAY_TRACK);
        EXPECT_EQ(day->gamestate, GameState::arrival);
        // Five ticks in arrival again, so the welcome comes on the fifth tick.
        EXPECT_EQ(day->inittimer, 5);
        EXPECT_EQ(day->gametimer, 0);
        EXPECT_EQ(day->afteractiontimer, 0);
        EXPECT_EQ(day->lastcutscenetimer, 0);
        EXPECT_FALSE(day->lastscenestarted);
        for (int i = 0; i < NUM_NEEDS; ++i) {
            EXPECT_EQ(day->amounts[i], 0.9f);
            EXPECT_EQ(day->damounts[i], 0.0006f);
            EXPECT_FALSE(day->noisebar[i]);
        }
        EXPECT_EQ(day->numnonnoisy, 4);
        EXPECT_EQ(day->engagedwith, -1);
        EXPECT_EQ(day->px, MIN_X);
        EXPECT_FALSE(day->pdir);
        EXPECT_FALSE(day->bDepressed);
        EXPECT_FALSE(day->bWetpants);
        EXPECT_EQ(day->nurseconversation, 0);
        EXPECT_TRUE(day->talkingToNurse);
        EXPECT_FALSE(day->hasbeentosleep);
        EXPECT_FALSE(day->goingtosleep);
        EXPECT_TRUE(day->spacepressed);
        EXPECT_TRUE(day->escpressed);
        EXPECT_FALSE(day.quit());
        EXPECT_FALSE(day.finished());
        // The background order is set afresh on every start.
        EXPECT_EQ(day->bgs, (std::vector<int>{3, 2, 1, 0}));
        EXPECT_TRUE(day->talk.curConversation.empty()); // the last day's words are gone
        EXPECT_EQ(day->talk.curConversationLine, 0);
        EXPECT_EQ(day->talk.curconversationnumber, 0);

        welcome(day);
        EXPECT_EQ(day->amounts[need_talk], 1.0f);
        arrive(day, 140, true);
        day.step(HOLD_SPACE);
        // hasbeentosleep was cleared, so the bed again brings the first bedtime words.
        EXPECT_EQ(day->talk.curconversationnumber, 11); // the first bedtime again
    }
}

} // namespace
