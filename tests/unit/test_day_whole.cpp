// Whole days, from the arrival to the close: left alone, looked after, and
// played at random with every tick watched.
#include "day/day.h"
#include "day_script.h"
#include "frame/sequence.h"
#include "headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class WholeDay : public ::testing::Test {
protected:
    void SetUp() override { headless_allegro(); }
};

int count(const std::vector<DayEvent>& log, const std::string& what) {
    return static_cast<int>(
        std::count_if(log.begin(), log.end(), [&](const DayEvent& e) { return e.what == what; }));
}

// Every need is lost once, and through its own event: talk at the end of the
// depression talk, the toilet at the end of the accident talk, eating and
// sleep when their collapse gives way to the doctor.
void each_need_lost_through_its_own_event(const std::vector<DayEvent>& log) {
    struct Loss {
        const char* lost;
        const char* state_then;
        const char* built;
    };
    const Loss losses[] = {{"lost talk", "roaming", "eventpause 12"},
                           {"lost eat", "aftermath 5", "collapse"},
                           {"lost toilet", "roaming", "eventpause 6"},
                           {"lost sleep", "aftermath 4", "collapse"}};
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.lost);
        EXPECT_EQ(count(log, loss.lost), 1);
        const auto at = std::find_if(log.begin(), log.end(),
                                     [&](const DayEvent& e) { return e.what == loss.lost; });
        if (at == log.end() || at == log.begin())
            continue;
        EXPECT_EQ((at - 1)->what, loss.state_then);
        EXPECT_EQ((at - 1)->tick, at->tick);
        const auto cause = std::find_if(std::make_reverse_iterator(at), log.rend(),
                                        [&](const DayEvent& e) { return e.what == loss.built; });
        EXPECT_NE(cause, log.rend()) << "nothing led to it";
    }
}

// The states the day passes through and what it loses, in order, without
// their ticks: how long each timed state lasts is timing_faults' to judge.
std::vector<std::string> order_of(const std::vector<DayEvent>& log) {
    std::vector<std::string> order;
    for (const DayEvent& e : log)
        order.push_back(e.what);
    return order;
}

int tick_of(const std::vector<DayEvent>& log, const std::string& what) {
    for (const DayEvent& e : log)
        if (e.what == what)
            return e.tick;
    return -1;
}

TEST_F(WholeDay, LeftAloneHeLosesEveryNeedInTurnAndTheDayCloses) {
    // Nobody walks or starts anything; every conversation is pressed through.
    DayDriver day;
    ASSERT_TRUE(play_day(day, idle_player, 100000));
    const std::vector<std::string> expected = {
        "talking 0",     "roaming",                                   // the welcome
        "collapse",      "aftermath 5", "lost eat",    "roaming",     // eat runs dry first
        "eventpause 6",  "talking 6",   "roaming",     "lost toilet", // then the toilet
        "collapse",      "aftermath 4", "lost sleep",  "roaming",     // then sleep
        "eventpause 12", "talking 12",  "roaming",     "lost talk",   // company last
        "finaleintro",   "finale 9",    "finaleoutro", "finished",
    };
    EXPECT_EQ(order_of(day.log()), expected);
    // Eat, toilet and sleep run dry together on the 1001st roaming tick after
    // the welcome; eat, first in order, goes first.
    const int welcome_ends = tick_of(day.log(), "roaming");
    EXPECT_EQ(tick_of(day.log(), "collapse") - welcome_ends, 1001);
    EXPECT_EQ(timing_faults(day.log()), "");
    each_need_lost_through_its_own_event(day.log());
    EXPECT_TRUE(finishedtitle);
    EXPECT_FALSE(quit);
    EXPECT_EQ(numnonnoisy, 0);
    // Every conversation end raised the drains by 0.0003, the closing one too.
    for (int i = 0; i < NUM_NEEDS; ++i)
        EXPECT_NEAR(damounts[i], 0.004f + 3 * 0.0003f, 0.0000001f);
}

TEST_F(WholeDay, LookedAfterHeLastsLongerButTheDayStillCloses) {
    DayDriver cared_for;
    ASSERT_TRUE(play_day(cared_for, caring_player, 100000));
    DayDriver alone;
    ASSERT_TRUE(play_day(alone, idle_player, 100000));
    const std::vector<DayEvent>& log = cared_for.log();

    EXPECT_TRUE(finishedtitle);
    EXPECT_GT(cared_for.tick(), alone.tick() + 500);
    EXPECT_EQ(timing_faults(log), "");
    each_need_lost_through_its_own_event(log);
    for (const char* once : {"talking 1", "talking 2", "talking 3", "talking 11", "finale 9"})
        EXPECT_EQ(count(log, once), 1) << once;
    for (const char* done : {"done eat", "done toilet", "done sleep"})
        EXPECT_GE(count(log, done), 1) << done;

    // The chats come in order, and the first bedtime ends with him asleep.
    std::vector<std::string> chats;
    for (size_t k = 0; k < log.size(); ++k) {
        if (log[k].what == "talking 1" || log[k].what == "talking 2" || log[k].what == "talking 3")
            chats.push_back(log[k].what);
        if (log[k].what == "talking 11") {
            ASSERT_LT(k + 2, log.size());
            EXPECT_EQ(log[k + 1].what, "roaming");
            EXPECT_EQ(log[k + 2].what, "sleep");
            EXPECT_EQ(log[k + 2].tick, log[k + 1].tick);
        }
    }
    EXPECT_EQ(chats, (std::vector<std::string>{"talking 1", "talking 2", "talking 3"}));
}

TEST_F(WholeDay, RandomPlayKeepsEveryRuleOnEveryTickAndEveryDayEnds) {
    const SoakResult result = soak_days(20240601u, 300, 100000);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.days, 300);
    EXPECT_EQ(result.finished + result.quit, result.days);
    EXPECT_GT(result.finished, 250);
}

TEST_F(WholeDay, RandomDaysKeepTheirTimings) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        RandomPlayer player(seed);
        DayDriver day;
        ASSERT_TRUE(play_day(day, std::ref(player), 100000));
        EXPECT_EQ(timing_faults(day.log()), "");
        if (finishedtitle)
            each_need_lost_through_its_own_event(day.log());
    }
}

TEST_F(WholeDay, TheSameSeedPlaysTheSameDay) {
    std::vector<DayEvent> logs[2];
    for (std::vector<DayEvent>& log : logs) {
        RandomPlayer player(77);
        DayDriver day;
        ASSERT_TRUE(play_day(day, std::ref(player), 100000));
        log = day.log();
    }
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_GT(logs[0].size(), 10u);
}

} // namespace
