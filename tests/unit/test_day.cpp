// The day tick by tick: walking, the spots, the confirm and escape keys, the
// needs' arithmetic and the events that follow when they run dry.
#include "day/day.h"
#include "day_script.h"
#include "headless.h"
#include "screens/screens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each test starts from headless_allegro; the day itself is set up by each DayDriver the test
// makes.
class Day : public ::testing::Test {
protected:
    void SetUp() override { headless_allegro(); }
};

// Presses through the welcome of a fresh day. The last tick run is the press
// that ended it: Charles roams at the left wall, facing left.
void welcome(DayDriver& day) {
    // Ticks 1 to 4 leave the day in arrival.
    day.idle(4);
    ASSERT_EQ(gamestate, arrival);
    day.step(); // the fifth tick brings the welcome
    ASSERT_EQ(gamestate, talking);
    // Presses through the welcome's twelve lines; its end also raises every drain from 0.0006 to
    // 0.0009, as the nurse test checks.
    ASSERT_TRUE(day.talk_through());
    ASSERT_EQ(gamestate, roaming);
}

// Walks Charles to x, arriving facing the given way, then waits until an
// activity may start again.
void arrive(DayDriver& day, int x, bool facing_right) {
    // Walks to one pixel short on the near side and takes the last pixel with the arrow, so he
    // ends facing that way: for 60 facing right, walk_to(59), then one tick of Right.
    if (facing_right) {
        ASSERT_TRUE(day.walk_to(x - 1));
        day.step(HOLD_RIGHT);
    } else {
        ASSERT_TRUE(day.walk_to(x + 1));
        day.step(HOLD_LEFT);
    }
    // Four idle ticks release the arrow and outlast the three ticks after a conversation in which
    // nothing may start, so a Space pressed next is a fresh press that can act.
    day.idle(4);
    ASSERT_EQ(px, x);
    ASSERT_EQ(pdir, facing_right);
}

// Adds through a named float so each step rounds as a float; chained calls such as
// raised(raised(d, a), b) then match a drain that grew one step at a time.
float raised(float drain, float by) {
    const float sum = drain + by;
    return sum;
}

// ---- Entry and the keys ------------------------------------------------------------

TEST_F(Day, TheWelcomeComesOnTheFifthTickAndWaitsForAPress) {
    DayDriver day;
    // Tick five brings conversation 0, twelve lines long, and 200 keyless ticks leave it on its
    // first line; gametimer counts only roaming ticks, so it is still 0, and eat is still at its
    // starting 0.9.
    day.idle(4);
    EXPECT_EQ(gamestate, arrival);
    day.step();
    EXPECT_EQ(gamestate, talking);
    EXPECT_EQ(curconversationnumber, 0);
    EXPECT_EQ(curConversation.size(), 12u);
    day.idle(200);
    EXPECT_EQ(gamestate, talking);
    EXPECT_EQ(curConversationLine, 0);
    EXPECT_EQ(gametimer, 0); // no roaming tick yet
    EXPECT_FLOAT_EQ(amounts[need_eat], 0.9f);
}

TEST_F(Day, APressOnTheTickTheWelcomeAppearsAlreadyTurnsItsFirstLine) {
    DayDriver day;
    // Space is down on tick 5 and was up on tick 4, so it is a fresh press on the tick the welcome
    // appears.
    day.run({{5, HOLD_SPACE}}, 5);
    EXPECT_EQ(gamestate, talking);
    EXPECT_EQ(curConversationLine, 1);
}

TEST_F(Day, AConfirmKeyHeldFromTheTitleIsNoPressUntilReleased) {
    for (Keys held : {Keys{HOLD_SPACE}, Keys{HOLD_ENTER}, Keys{HOLD_SPACE | HOLD_ENTER}}) {
        SCOPED_TRACE(held);
        DayDriver day;
        // Held from tick 1, released on tick 11, held again from tick 12: through tick 10 the
        // first line stays, tick 12 turns exactly one line even with both keys down, and holding
        // on to tick 20 turns no more.
        day.run({{1, held}, {11, NO_KEYS}, {12, held}}, 10);
        EXPECT_EQ(gamestate, talking);
        EXPECT_EQ(curConversationLine, 0);
        day.run({{1, held}, {11, NO_KEYS}, {12, held}}, 12);
        EXPECT_EQ(curConversationLine, 1); // both keys at once count once
        day.run({{13, held}}, 20);
        EXPECT_EQ(curConversationLine, 1); // held on, still one press
    }
}

TEST_F(Day, EscapeHeldFromTheTitleEndsNothingUntilPressedAgain) {
    DayDriver day;
    // Escape held from the title through tick 10 does not quit; up on tick 11 and down again on
    // tick 12, it does.
    day.run({{1, HOLD_ESC}, {11, NO_KEYS}, {12, HOLD_ESC}}, 10);
    EXPECT_FALSE(quit);
    EXPECT_FALSE(LevelLoop::quitcondition());
    day.run({{1, HOLD_ESC}, {11, NO_KEYS}, {12, HOLD_ESC}}, 11);
    EXPECT_FALSE(quit);
    day.run({{12, HOLD_ESC}}, 12);
    EXPECT_TRUE(quit);
    EXPECT_TRUE(LevelLoop::quitcondition());
}

TEST_F(Day, AFreshEscapeEndsTheDayInEveryState) {
    // The day left alone (conversations pressed through) passes through
    // every state; Escape is pressed on its first tick in each.
    for (int state : {arrival, talking, roaming, collapse, aftermath, eventpause, finaleintro,
                      finale, finaleoutro}) {
        SCOPED_TRACE(state_name(state));
        DayDriver day;
        day.step(); // Escape up for a tick first: one held from the title does not count
        // idle_player presses through each conversation; the tick cap bounds a day that never
        // reaches the state, and the assert after the loop then fails that case.
        while (gamestate != state && !day.over() && day.tick() < 100000)
            day.step(idle_player(day));
        ASSERT_EQ(gamestate, state);
        ASSERT_FALSE(quit);
        day.step(HOLD_ESC);
        EXPECT_TRUE(quit);
        EXPECT_TRUE(LevelLoop::quitcondition());
    }
}

TEST_F(Day, ATickCutShortByAnEmptyNeedSkipsWalkingTheConfirmKeyAndEscape) {
    DayDriver day;
    welcome(day);
    day.step(); // release the last press
    // After the welcome every drain is 0.0009, so 0.0005 empties the talk need on the next tick
    // and is clamped to 0.
    amounts[need_talk] = 0.0005f;
    const float eat = amounts[need_eat], toilet = amounts[need_toilet];
    const int before = day.tick();

    // The tick stops at the empty need, so on it nothing moves, no press is noted and Escape does
    // nothing yet.
    day.step(HOLD_ESC | HOLD_RIGHT | HOLD_SPACE);
    EXPECT_EQ(gamestate, eventpause);
    EXPECT_EQ(amounts[need_talk], 0.0f);
    EXPECT_EQ(amounts[need_eat], eat); // the needs after talk are not drained
    EXPECT_EQ(amounts[need_toilet], toilet);
    EXPECT_EQ(px, MIN_X);
    EXPECT_FALSE(spacepressed);
    EXPECT_FALSE(quit);

    // The cut tick never noted Escape as down, so holding it here reads as a fresh press and
    // quits.
    day.step(HOLD_ESC | HOLD_RIGHT | HOLD_SPACE); // still held on the next tick
    EXPECT_TRUE(quit);
    EXPECT_EQ(day.tick(), before + 2);
}

// ---- Walking -------------------------------------------------------------------------

TEST_F(Day, HeWalksAPixelATickBetweenTheWalls) {
    struct Case {
        int x;
        bool right;
        Keys keys;
        int want_x;
        bool want_right;
    };
    // Each case is a start position and facing, the keys for one tick and the result; MIN_X and
    // MAX_X are the walls.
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
        // Set directly after the welcome, which leaves him roaming with no activity.
        px = c.x;
        pdir = c.right;
        day.step(c.keys);
        EXPECT_EQ(px, c.want_x);
        EXPECT_EQ(pdir, c.want_right);
    }
}

TEST_F(Day, ArrowsDoNothingOutsideRoamingOrWhileBusy) {
    DayDriver day;
    day.idle(5);
    day.run({{6, HOLD_RIGHT}}, 20); // the welcome is on screen
    EXPECT_EQ(px, MIN_X);
    EXPECT_FALSE(pdir);

    DayDriver busy;
    welcome(busy);
    arrive(busy, 60, true);
    busy.step(HOLD_SPACE);
    ASSERT_EQ(engagedwith, need_eat);
    // While eating, arrows neither move nor turn him.
    busy.step(HOLD_LEFT);
    busy.step(HOLD_LEFT);
    EXPECT_EQ(px, 60);
    EXPECT_TRUE(pdir);
}

// ---- The spots -----------------------------------------------------------------------

TEST_F(Day, EachSpotAnswersOnlyWithinItsBounds) {
    struct Case {
        int x;
        bool right;
        int state;        // after the press
        int engaged;      // after the press
        int conversation; // built by the press, or -1
    };
    // The cases pin the bounds: the nurse answers up to 23 and only facing left, the table from 53
    // to 71, the toilet from 90 to 108, and the bed from 136 to MAX_X facing right, where the
    // first visit builds conversation 11.
    const Case cases[] = {
        {MIN_X, false, talking, -1, 1},
        {23, false, talking, -1, 1},
        {24, false, roaming, -1, -1},
        {20, true, roaming, -1, -1}, // the nurse only when facing her
        {52, true, roaming, -1, -1},
        {53, true, roaming, need_eat, -1},
        {71, true, roaming, need_eat, -1},
        {71, false, roaming, need_eat, -1},
        {72, true, roaming, -1, -1},
        {89, true, roaming, -1, -1},
        {90, true, roaming, need_toilet, -1},
        {108, false, roaming, need_toilet, -1},
        {109, true, roaming, -1, -1},
        {135, true, roaming, -1, -1},
        {136, true, talking, -1, 11},
        {MAX_X, true, talking, -1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "px " << c.x << (c.right ? " right" : " left"));
        DayDriver day;
        welcome(day);
        arrive(day, c.x, c.right);
        // Reset so that any value other than -1 afterwards shows the press built a conversation.
        curconversationnumber = -1;
        day.step(HOLD_SPACE);
        EXPECT_EQ(gamestate, c.state);
        EXPECT_EQ(engagedwith, c.engaged);
        EXPECT_EQ(curconversationnumber, c.conversation);
        EXPECT_EQ(curConversationLine, 0); // the press that starts a talk is not its first advance
        EXPECT_EQ(px, c.x);
    }
}

TEST_F(Day, NoActivityStartsOnTheThreeTicksAfterAConversationEnds) {
    // The welcome ends on tick T with Charles on the talk spot. A press needs
    // the key up the tick before, so the earliest is on T + 2.
    for (int after : {2, 3, 4, 5}) {
        SCOPED_TRACE(after);
        DayDriver day;
        welcome(day);
        const int end = day.tick();
        // idle(after - 1) and one Space tick put the press on tick end + after; presses on T + 2
        // and T + 3 are fresh yet start nothing, and T + 4 is the first to reach the nurse.
        day.idle(after - 1);
        day.step(HOLD_SPACE);
        ASSERT_EQ(day.tick(), end + after);
        EXPECT_EQ(gamestate, after >= 4 ? talking : roaming);
        EXPECT_EQ(nurseconversation, after >= 4 ? 1 : 0);
    }
}

TEST_F(Day, TheNurseChatsThreeTimesADayAndEachChatFillsTheTalkNeed) {
    DayDriver day;
    welcome(day);
    // The welcome's end raised every drain from 0.0006 to 0.0009; each chat's end adds another
    // 0.0003 to all of them.
    float drain = raised(0.0006f, 0.0003f);
    EXPECT_EQ(amounts[need_talk], 1.0f);
    EXPECT_EQ(damounts[need_eat], drain);
    // The line counts of conversations 1, 2 and 3, the nurse's three chats.
    const size_t lines[] = {20, 21, 4};
    for (int chat = 1; chat <= 3; ++chat) {
        SCOPED_TRACE(chat);
        // These idle ticks also release the key, so the Space after them is a fresh press.
        day.idle(30); // let the talk need go down a little
        ASSERT_LT(amounts[need_talk], 1.0f);
        day.step(HOLD_SPACE);
        ASSERT_EQ(gamestate, talking);
        EXPECT_EQ(curconversationnumber, chat);
        EXPECT_EQ(curConversation.size(), lines[chat - 1]);
        EXPECT_EQ(nurseconversation, chat);
        EXPECT_TRUE(talkingToNurse);
        // A keyless tick before talk_through, so that its first press is fresh.
        day.step();
        ASSERT_TRUE(day.talk_through());
        drain = raised(drain, 0.0003f);
        EXPECT_EQ(amounts[need_talk], 1.0f);
        EXPECT_FALSE(talkingToNurse);
        for (int i = 0; i < NUM_NEEDS; ++i)
            EXPECT_EQ(damounts[i], drain);
    }
    // After the third chat the press leaves him roaming, and conversation 3 remains the last one
    // built.
    day.idle(10);
    day.step(HOLD_SPACE); // a fourth visit
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(nurseconversation, 3);
    EXPECT_EQ(curconversationnumber, 3);
}

// ---- Activities ----------------------------------------------------------------------

TEST_F(Day, EatingEndsWithHimAtTheTableFacingLeft) {
    struct Case {
        int x;
        bool right;
        Keys held; // all through the meal, so also on the tick it ends
        int want_x;
        bool want_right;
    };
    // However he sat down, the meal ends with him at 65 facing left; an arrow held on the ending
    // tick then walks him one pixel on from there, to 66 facing right or 64 facing left.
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
        ASSERT_EQ(engagedwith, need_eat);
        // The 400-tick cap bounds the meal, and he must stay where he pressed until it ends.
        for (int i = 0; i < 400 && engagedwith == need_eat; ++i) {
            EXPECT_EQ(px, c.x);
            day.step(c.held);
        }
        EXPECT_EQ(engagedwith, -1);
        EXPECT_EQ(px, c.want_x);
        EXPECT_EQ(pdir, c.want_right);
    }
}

TEST_F(Day, RefillsCompleteOnTheirOwnTick) {
    struct Case {
        float from;
        int ticks;
    };
    // Each tick adds 0.003: from 0, 333 ticks reach about 0.999 and the 334th about 1.002; from
    // 0.9, 33 ticks reach about 0.999 and the 34th completes.
    for (const Case& c : {Case{0.0f, 334}, Case{0.9f, 34}}) {
        SCOPED_TRACE(c.from);
        DayDriver day;
        welcome(day);
        arrive(day, 100, true);
        day.step(HOLD_SPACE);
        ASSERT_EQ(engagedwith, need_toilet);
        // Set after the press, so the refill runs from exactly this level.
        amounts[need_toilet] = c.from;
        const float drain = damounts[need_eat];
        for (int t = 1; t < c.ticks; ++t)
            day.step();
        EXPECT_EQ(engagedwith, need_toilet);
        EXPECT_LT(amounts[need_toilet], 0.9999999f);
        day.step();
        EXPECT_EQ(engagedwith, -1);
        EXPECT_GE(amounts[need_toilet], 0.9999999f);
        // A completed activity adds 0.00015 to the drains, half of what a conversation's end adds.
        EXPECT_EQ(damounts[need_eat], raised(drain, 0.00015f));
        if (c.from == 0.0f) {
            // 334 float additions of 0.003 round to about 1.002003 rather than 1.002, and the
            // level is left above 1 when the activity ends.
            EXPECT_NEAR(amounts[need_toilet], 1.002003f, 0.0000005f);
        }
    }
}

// The level a refill lands on, found by stepping through the floats below
// `target` until one plus the refill of 0.003 is exactly `target`.
float level_before(float target) {
    // Starts from the plain difference, whose sum may round a float or two off target, then moves
    // one float at a time toward the side that reaches it.
    float from = target - 0.003f;
    for (int tries = 0; tries < 1000; ++tries) {
        const float landed = from + 0.003f;
        if (landed == target)
            return from;
        // A sum that fell short moves the start up a float; one that overshot moves it down.
        from = std::nextafter(from, landed < target ? 1.0f : 0.0f);
    }
    // Reached only if 1000 steps never land exactly, as when no float plus 0.003 rounds to target.
    ADD_FAILURE() << "no float lands on " << target;
    return from;
}

TEST_F(Day, ARefillCompletesFromTheSecondFloatBelowOne) {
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
        arrive(day, 100, true);
        day.step(HOLD_SPACE);
        ASSERT_EQ(engagedwith, need_toilet);
        // A tick later the level must equal lands_on exactly, so the threshold is tested on that
        // one float.
        amounts[need_toilet] = level_before(c.lands_on);
        day.step();
        EXPECT_EQ(amounts[need_toilet], c.lands_on);
        EXPECT_EQ(engagedwith, c.completes ? -1 : need_toilet);
    }
}

TEST_F(Day, StartingAnActivityOnAFullNeedCompletesItOnTheNextTick) {
    DayDriver day;
    welcome(day);
    arrive(day, 60, true);
    day.step(HOLD_SPACE);
    ASSERT_EQ(engagedwith, need_eat);
    // Steps until the next refill would reach 0.9999999, so the loop stops on the tick before
    // completion.
    for (int i = 0; i < 400 && amounts[need_eat] + 0.003f < 0.9999999f; ++i)
        day.step();
    const float drain = damounts[need_sleep];
    day.step(HOLD_SPACE); // he finishes, and the same press sits him down again
    EXPECT_EQ(engagedwith, need_eat);
    // Seated at 65 again, and the completion raised the sleep drain by 0.00015.
    EXPECT_EQ(px, 65);
    EXPECT_EQ(damounts[need_sleep], raised(drain, 0.00015f));
    // The need is already full, so the next tick completes the second meal and adds another
    // 0.00015.
    day.step();
    EXPECT_EQ(engagedwith, -1);
    EXPECT_EQ(damounts[need_sleep], raised(raised(drain, 0.00015f), 0.00015f));
}

TEST_F(Day, TheFirstBedtimeIsAWordToHimselfAndThenStraightToSleep) {
    DayDriver day;
    welcome(day);
    arrive(day, 140, true);
    day.step(HOLD_SPACE);
    EXPECT_EQ(gamestate, talking);
    EXPECT_EQ(curconversationnumber, 11);
    // Set on the first visit, so the next bed press skips the monologue.
    EXPECT_EQ(hasbeentosleep, 1);
    EXPECT_TRUE(goingtosleep);
    EXPECT_EQ(engagedwith, -1);
    // Releases Space, so the next press turns the monologue's one line.
    day.step();
    const float sleep = amounts[need_sleep];
    day.step(HOLD_SPACE); // the monologue has one line
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(engagedwith, need_sleep);
    EXPECT_FALSE(goingtosleep);
    day.step();
    // Sleep rises by 0.003 on the first tick asleep, the same step as the other refills.
    EXPECT_EQ(amounts[need_sleep], sleep + 0.003f);

    ASSERT_TRUE(day.idle_until([] { return engagedwith == -1; }, 400));
    // Walking away and back leaves him at 140 facing right for the second visit.
    ASSERT_TRUE(day.walk_to(120));
    ASSERT_TRUE(day.walk_to(140));
    day.step(HOLD_SPACE); // the second time he just goes to sleep
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(engagedwith, need_sleep);
}

TEST_F(Day, WithOneNeedLeftNothingStartsAndItRunsDry) {
    DayDriver day;
    welcome(day);
    // Talk, eat and toilet marked lost leave only sleep; then the bed press starts nothing and
    // does not count as a first visit.
    noisebar[need_talk] = noisebar[need_eat] = noisebar[need_toilet] = true;
    arrive(day, 140, true);
    day.step(HOLD_SPACE);
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(engagedwith, -1);
    EXPECT_EQ(hasbeentosleep, 0);
    EXPECT_TRUE(day.idle_until([] { return gamestate == collapse; }, 2000));
    // collapsetype 1 is the collapse from no sleep; 0 follows hunger.
    EXPECT_EQ(collapsetype, 1);
}

TEST_F(Day, WithExactlyTwoNeedsLeftEveryDrainIsPinnedAtTheStartOfEachTick) {
    // lost = 2 leaves exactly two needs and pins every drain at 0.004; one or three lost keep the
    // 0.0009 the welcome left.
    for (int lost = 1; lost <= 3; ++lost) {
        SCOPED_TRACE(lost);
        DayDriver day;
        welcome(day);
        for (int i = 0; i < lost; ++i)
            noisebar[i] = true;
        day.step();
        for (int i = 0; i < NUM_NEEDS; ++i)
            EXPECT_EQ(damounts[i], lost == 2 ? 0.004f : raised(0.0006f, 0.0003f));
    }

    // A completion raises the drains for the rest of its tick only.
    DayDriver day;
    welcome(day);
    noisebar[need_talk] = noisebar[need_eat] = true;
    arrive(day, 100, true);
    day.step(HOLD_SPACE);
    ASSERT_EQ(engagedwith, need_toilet);
    // 0.9945 + 0.003 is 0.9975, short of the threshold; the next tick reaches about 1.0005 and
    // completes.
    amounts[need_toilet] = 0.9945f;
    day.step();
    ASSERT_EQ(engagedwith, need_toilet);
    const float sleep = amounts[need_sleep];
    day.step();
    ASSERT_EQ(engagedwith, -1);
    // The pinned 0.004 plus the completion's 0.00015.
    const float pinned_and_raised = raised(0.004f, 0.00015f);
    EXPECT_EQ(damounts[need_sleep], pinned_and_raised);
    // Sleep comes after the toilet in the order, so it already drains faster.
    EXPECT_EQ(amounts[need_sleep], sleep - pinned_and_raised);
    day.step();
    // The pin is back on the next tick.
    EXPECT_EQ(damounts[need_sleep], 0.004f);

    // So does the end of a conversation, and the pin starts on the tick after
    // the count of needs drops to two.
    DayDriver depressed;
    welcome(depressed);
    // Eat is already lost; emptying talk now leaves two needs once the depression conversation
    // ends.
    noisebar[need_eat] = true;
    amounts[need_talk] = 0.0005f;
    depressed.step();
    ASSERT_EQ(gamestate, eventpause);
    depressed.idle(4);
    ASSERT_TRUE(depressed.talk_through());
    EXPECT_TRUE(noisebar[need_talk]);
    // The conversation's end adds 0.0003 to the welcome's 0.0009 in its own tick, before the pin
    // applies.
    EXPECT_EQ(damounts[need_sleep], raised(raised(0.0006f, 0.0003f), 0.0003f));
    depressed.step();
    EXPECT_EQ(damounts[need_sleep], 0.004f);
}

TEST_F(Day, AnActivityHoldsOffEveryEventUntilItIsDone) {
    struct Case {
        int busy;
        std::vector<int> empty;
        int ticks_after_done; // when the first event comes
        int state;
        int conversation; // built by the event, or -1
    };
    const Case cases[] = {
        {need_eat, {need_sleep}, 0, collapse, -1}, // later in the order: the same tick
        {need_eat, {need_toilet}, 0, eventpause, 6},
        {need_sleep, {need_eat}, 1, collapse, -1},              // earlier: the tick after
        {need_sleep, {need_talk, need_eat}, 1, eventpause, 12}, // talk goes first
        {need_toilet, {need_eat, need_sleep}, 0, collapse, -1}, // sleep, after the toilet, first
    };
    // Where each activity is done, indexed by need; the talk entry is never used, as no case is
    // busy talking.
    const int spot[NUM_NEEDS] = {0, 60, 100, 140};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "busy with " << need_name(c.busy));
        DayDriver day;
        welcome(day);
        // Set so that a bed press goes straight to sleep instead of the first-bedtime monologue.
        hasbeentosleep = 1;
        arrive(day, spot[c.busy], true);
        day.step(HOLD_SPACE);
        ASSERT_EQ(engagedwith, c.busy);
        // 0.99 rises 0.003 a tick: 0.993, 0.996, 0.999, then about 1.002.
        amounts[c.busy] = 0.99f; // done on the fourth tick from here
        for (int need : c.empty)
            amounts[need] = 0.0f;
        // The drain before completion, so the 0.00015 rise can be checked.
        const float drain = damounts[need_talk];
        day.idle(3);
        EXPECT_EQ(gamestate, roaming);
        EXPECT_EQ(engagedwith, c.busy);
        for (int need : c.empty)
            EXPECT_EQ(amounts[need], 0.0f);
        // Reset so that -1 afterwards shows the event built no conversation.
        curconversationnumber = -1;
        day.step();
        EXPECT_EQ(engagedwith, -1);
        EXPECT_EQ(damounts[need_talk], raised(drain, 0.00015f));
        if (c.ticks_after_done == 1) {
            EXPECT_EQ(gamestate, roaming);
            day.step();
        }
        EXPECT_EQ(gamestate, c.state);
        EXPECT_EQ(curconversationnumber, c.conversation);
        if (c.state == collapse) {
            // 1 for a sleep collapse and 0 for hunger; in the last case sleep, listed last, is the
            // one that collapses.
            EXPECT_EQ(collapsetype, c.empty.back() == need_sleep ? 1 : 0);
        }
    }
}

// ---- Needs running dry ---------------------------------------------------------------

TEST_F(Day, LeftAloneAfterTheWelcomeThreeNeedsRunDryOnTheSameRoamingTick) {
    DayDriver day;
    welcome(day);
    // From 0.9 at 0.0009 a tick, eat, toilet and sleep all empty together: 1000 ticks leave a
    // sliver above zero and tick 1001 takes all three below it.
    ASSERT_EQ(damounts[need_eat], raised(0.0006f, 0.0003f));
    day.idle(1000);
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(gametimer, 1000);
    float level[NUM_NEEDS];
    for (int i = 0; i < NUM_NEEDS; ++i) {
        level[i] = amounts[i];
        EXPECT_GT(level[i], 0.000001f);
    }
    // Talk is skipped: it was filled to 1.0 at the welcome's end.
    for (int i = need_eat; i < NUM_NEEDS; ++i) {
        const float next = level[i] - damounts[i];
        EXPECT_LE(next, 0.0f) << need_name(i) << " would not be empty on tick 1001";
    }
    day.step();
    EXPECT_EQ(gametimer, 1001);
    // Eat, first of the three in the need order, collapses and ends the tick, so toilet and sleep
    // are not drained on it.
    EXPECT_EQ(gamestate, collapse); // eat comes first
    EXPECT_EQ(collapsetype, 0);
    // The collapse lasts 30 ticks before its aftermath.
    EXPECT_EQ(inittimer, 30);
    EXPECT_EQ(amounts[need_eat], 0.0f);
    EXPECT_EQ(amounts[need_toilet], level[need_toilet]);
    EXPECT_EQ(amounts[need_sleep], level[need_sleep]);
    EXPECT_GT(amounts[need_talk], 0.0f);
}

TEST_F(Day, TheTalkNeedAloneRunsDryOnRoamingTick1112) {
    DayDriver day;
    welcome(day);
    // With one need left there is no pin, so talk drains 0.0009 a tick from 1.0: 1111 ticks leave
    // about 0.0001 and tick 1112 empties it.
    noisebar[need_eat] = noisebar[need_toilet] = noisebar[need_sleep] = true;
    day.idle(1111);
    EXPECT_EQ(gamestate, roaming);
    EXPECT_GT(amounts[need_talk], 0.000001f);
    day.step();
    EXPECT_EQ(gametimer, 1112);
    EXPECT_EQ(gamestate, eventpause);
    EXPECT_TRUE(bDepressed);
}

TEST_F(Day, ALevelFromZeroToOneMillionthCountsAsEmpty) {
    const struct {
        float level;
        bool empty;
    } cases[] = {{0.0f, true}, {0.0000005f, true}, {0.000001f, true}, {0.0000011f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        DayDriver day;
        welcome(day);
        amounts[need_eat] = c.level;
        damounts[need_eat] = 0.0f; // so the drained level is exactly this one
        day.step();
        EXPECT_EQ(amounts[need_eat], c.level);
        EXPECT_EQ(gamestate, c.empty ? collapse : roaming);
    }
}

TEST_F(Day, EmptyNeedsRaiseTheirEventsOneAtATimeInNeedOrder) {
    DayDriver day;
    welcome(day);
    // Every need at 0.0005 empties at once, yet only one event comes per tick.
    for (float& level : amounts)
        level = 0.0005f;
    ASSERT_TRUE(play_day(day, idle_player, 5000));

    // Each event comes on the first roaming tick after the one before it.
    std::vector<std::string> order;
    // The tick of the last roaming entry in the log; -1 until the first.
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
        // aftermath 5 follows a hunger collapse and aftermath 4 one from no sleep, as the collapse
        // test shows; the suffix goes on the collapse just recorded.
        if (e.what.rfind("aftermath", 0) == 0)
            order.back() += e.what == "aftermath 5" ? " from hunger" : " from no sleep";
    }
    // Talk, eat, toilet, sleep: the need order.
    EXPECT_EQ(order, (std::vector<std::string>{"eventpause 12", "collapse from hunger",
                                               "eventpause 6", "collapse from no sleep"}));
}

TEST_F(Day, DepressionLosesTheTalkNeedAndTheNurseForTheDay) {
    DayDriver day;
    welcome(day);
    day.step();
    amounts[need_talk] = 0.0005f;
    day.step();
    ASSERT_EQ(gamestate, eventpause);
    EXPECT_TRUE(bDepressed);
    // Depression builds conversation 12, and the talk need is lost only when it ends.
    EXPECT_EQ(curconversationnumber, 12);
    EXPECT_FALSE(noisebar[need_talk]);
    day.idle(4);
    ASSERT_EQ(gamestate, talking);
    ASSERT_TRUE(day.talk_through());
    EXPECT_TRUE(noisebar[need_talk]);
    EXPECT_EQ(amounts[need_talk], 0.0f); // the nurse did not refill it
    // A conversation's end leaves afteractiontimer at 4, as the finale's end does too.
    EXPECT_EQ(afteractiontimer, 4);

    // MIN_X facing left is the nurse's spot; with the talk need lost she no longer chats.
    arrive(day, MIN_X, false);
    day.step(HOLD_SPACE);
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(nurseconversation, 0);
}

TEST_F(Day, AfterAnAccidentHisPantsStayWetUntilTheNurseHasSpoken) {
    DayDriver day;
    welcome(day);
    day.step();
    amounts[need_toilet] = 0.0005f;
    day.step();
    ASSERT_EQ(gamestate, eventpause);
    EXPECT_EQ(curconversationnumber, 6);
    // Up to 50 presses through the accident's pause and conversation 6, with the pants wet and the
    // toilet need kept all the while.
    for (int i = 0; i < 50 && (gamestate == eventpause || gamestate == talking); ++i) {
        EXPECT_TRUE(bWetpants);
        EXPECT_FALSE(noisebar[need_toilet]);
        day.press();
    }
    EXPECT_FALSE(bWetpants);
    EXPECT_TRUE(noisebar[need_toilet]);
}

TEST_F(Day, ACollapseEndsInItsOwnTalkAndLosesItsNeed) {
    struct Case {
        int need;
        int type;
        int conversation;
        size_t lines;
    };
    // Hunger: type 0 and aftermath conversation 5 of 13 lines; no sleep: type 1 and conversation 4
    // of 8.
    for (const Case& c : {Case{need_eat, 0, 5, 13}, Case{need_sleep, 1, 4, 8}}) {
        SCOPED_TRACE(need_name(c.need));
        DayDriver day;
        welcome(day);
        day.step();
        amounts[c.need] = 0.0005f;
        day.step();
        ASSERT_EQ(gamestate, collapse);
        EXPECT_EQ(collapsetype, c.type);
        // After 29 ticks it is still a collapse; the 30th brings the aftermath and loses the need.
        day.idle(29);
        EXPECT_EQ(gamestate, collapse);
        EXPECT_FALSE(noisebar[c.need]);
        day.step();
        EXPECT_EQ(gamestate, aftermath);
        EXPECT_EQ(curconversationnumber, c.conversation);
        EXPECT_EQ(curConversation.size(), c.lines);
        EXPECT_TRUE(noisebar[c.need]);
        ASSERT_TRUE(day.talk_through());
        EXPECT_EQ(gamestate, roaming);
    }
}

TEST_F(Day, WithNoNeedLeftHeWalksFortyTicksBeforeTheCloseBegins) {
    DayDriver day;
    welcome(day);
    for (bool& lost : noisebar)
        lost = true;
    // With every need lost, the roaming ticks before the close still walk: 40 ticks move him 40
    // pixels.
    for (int t = 1; t <= 40; ++t)
        day.step(HOLD_RIGHT);
    EXPECT_EQ(gamestate, roaming);
    EXPECT_EQ(px, MIN_X + 40);
    EXPECT_FALSE(lastscenestarted);
    // The 41st tick starts the close instead of walking.
    day.step(HOLD_RIGHT);
    EXPECT_EQ(gamestate, finaleintro);
    EXPECT_TRUE(lastscenestarted);
    EXPECT_EQ(inittimer, 19); // counted down on the tick it began
    EXPECT_EQ(px, MIN_X + 40);
    // 18 more ticks leave 1 on the timer; the next tick brings Jane and conversation 9.
    day.idle(18);
    EXPECT_EQ(gamestate, finaleintro);
    day.step(HOLD_SPACE); // the press on the tick Jane comes already turns a line
    EXPECT_EQ(gamestate, finale);
    EXPECT_EQ(curconversationnumber, 9);
    EXPECT_EQ(curConversationLine, 1);

    day.step();
    // The drain before the finale's conversation ends, to show that its end adds 0.0003 like any
    // other.
    const float drain = damounts[need_eat];
    ASSERT_TRUE(day.talk_through());
    EXPECT_EQ(gamestate, finaleoutro);
    EXPECT_EQ(inittimer, 30);
    EXPECT_EQ(afteractiontimer, 4); // the common end steps run, unseen
    EXPECT_EQ(damounts[need_eat], raised(drain, 0.0003f));
    // 29 of the 30 outro ticks pass without finishing; the 30th sets finishedtitle.
    day.idle(29);
    EXPECT_FALSE(finishedtitle);
    day.step();
    EXPECT_TRUE(finishedtitle);
    EXPECT_TRUE(LevelLoop::quitcondition());
    day.idle(10); // ticks already pending still run
    EXPECT_EQ(gamestate, finaleoutro);
    EXPECT_TRUE(finishedtitle);
}

// ---- A second day --------------------------------------------------------------------

TEST_F(Day, ASecondDayStartsClean) {
    struct FirstDay {
        const char* how;
        Player player;
        int ticks;
    };
    // Two ways a first day can end: played through by caring_player, or left with Escape in the
    // middle of the nurse's second chat.
    const FirstDay first_days[] = {
        {"played to its end", caring_player, 100000},
        {"left during the second chat", nullptr, 0},
    };
    for (const FirstDay& first : first_days) {
        SCOPED_TRACE(first.how);
        {
            DayDriver day;
            if (first.player) {
                ASSERT_TRUE(play_day(day, first.player, first.ticks));
                ASSERT_TRUE(finishedtitle);
            } else {
                // Three idle ticks after the welcome, then Space, reach the nurse as in the timing
                // test; the same pattern after the first chat starts the second.
                welcome(day);
                hasbeentosleep = 1;
                noisebar[need_toilet] = true;
                day.idle(3);
                day.step(HOLD_SPACE);
                ASSERT_TRUE(day.talk_through());
                day.idle(3);
                day.step(HOLD_SPACE);
                day.idle(1);
                day.press();
                // Two presses leave conversation 2 on its third line.
                day.press();
                ASSERT_EQ(curconversationnumber, 2);
                ASSERT_EQ(curConversationLine, 2);
                day.step(HOLD_ESC);
                ASSERT_TRUE(quit);
            }
        }
        // A new DayDriver, made after the first one is gone, must find every value at its start,
        // whatever the first day left.
        DayDriver day;
        EXPECT_EQ(gamestate, arrival);
        EXPECT_EQ(inittimer, 5);
        EXPECT_EQ(gametimer, 0);
        EXPECT_EQ(afteractiontimer, 0);
        EXPECT_EQ(lastcutscenetimer, 0);
        EXPECT_FALSE(lastscenestarted);
        for (int i = 0; i < NUM_NEEDS; ++i) {
            EXPECT_EQ(amounts[i], 0.9f);
            EXPECT_EQ(damounts[i], 0.0006f);
            EXPECT_FALSE(noisebar[i]);
        }
        EXPECT_EQ(numnonnoisy, 4);
        EXPECT_EQ(engagedwith, -1);
        EXPECT_EQ(px, MIN_X);
        EXPECT_FALSE(pdir);
        EXPECT_FALSE(bDepressed);
        EXPECT_FALSE(bWetpants);
        EXPECT_EQ(nurseconversation, 0);
        EXPECT_TRUE(talkingToNurse);
        EXPECT_EQ(hasbeentosleep, 0);
        EXPECT_FALSE(goingtosleep);
        // Both keys start out as held, so a key still down from the title is not a press.
        EXPECT_TRUE(spacepressed);
        EXPECT_TRUE(escpressed);
        EXPECT_FALSE(quit);
        EXPECT_FALSE(finishedtitle);
        EXPECT_EQ(bgs, (std::vector<int>{3, 2, 1, 0}));

        welcome(day);
        // The welcome's end fills talk to 1.0 on the second day too.
        EXPECT_EQ(amounts[need_talk], 1.0f);
        arrive(day, 140, true);
        day.step(HOLD_SPACE);
        EXPECT_EQ(curconversationnumber, 11); // the first bedtime again
    }
}

} // namespace
