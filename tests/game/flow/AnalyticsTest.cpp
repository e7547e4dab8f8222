/*
 * Checks what the analytics service is handed when a level starts or ends and when an ad is
 * watched. Each test sets the stored level counter or moves the engine clock, makes the static
 * Analytics call, and reads the newest entry of Sent(). The order of calls matters: a finish takes
 * its time from the level start sent before it, and an ad event also carries values from the
 * latest level event.
 */
#include "game/flow/Analytics.h"

#include <gtest/gtest.h>

#include "support/FlowWorld.h"

using namespace game;
using testing_support::FlowWorld;

namespace {
std::string Get(const platform::AnalyticsParams& p, const std::string& key) {
    for (const auto& [k, v] : p)
        if (k == key) {
            if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            // std::get throws if the value is not a bool, so an unhandled type fails the test
            // instead of being misread.
            return std::get<bool>(v) ? "true" : "false";
        }
    return "<none>";
}
LevelData Desert() {
    LevelData d;
    d.mapName = "Desert";
    d.difficult = "easy";
    d.levelType = "classic";
    return d;
}
}  // namespace

TEST(Analytics, LevelNameAndLoopFollowTheLevelNumber) {
    struct Case {
        int number;
        const char* name;
        const char* loop;
    };
    // The loops match the number divided by four, rounded down: 3 gives 0, 7 gives 1, 12 gives 3.
    // The name gets one leading 0 whatever the length, hence 012.
    const Case cases[] = {{1, "01_Desert", "0"},
                          {3, "03_Desert", "0"},
                          {4, "04_Desert", "1"},
                          {7, "07_Desert", "1"},
                          {12, "012_Desert", "3"}};
    for (const auto& c : cases) {
        FlowWorld w;
        w.prefs.SetInt("levelNumber", c.number);
        Analytics::SendLevelStart(Desert());
        const auto& p = w.analytics.Sent().back().params;
        EXPECT_EQ(Get(p, "level_name"), c.name);
        EXPECT_EQ(Get(p, "level_loop"), c.loop);
        EXPECT_EQ(Get(p, "level_count"), std::to_string(c.number));
    }
}

TEST(Analytics, FinishTimeCountsWholeSecondsFromTheLevelStart) {
    FlowWorld w;
    // Time before the start must not count: measured from zero the result would be 107, and
    // rounding 95.7 would give 96.
    w.engine.Tick(12.2f);
    Analytics::SendLevelStart(Desert());
    w.engine.Tick(95.7f);
    Analytics::SendLevelFinish(Desert(), "lose");
    const auto& e = w.analytics.Sent().back();
    EXPECT_EQ(e.name, "level_finish");
    EXPECT_EQ(Get(e.params, "time"), "95");
    EXPECT_EQ(Get(e.params, "result"), "lose");
    EXPECT_EQ(Get(e.params, "continue"), "0");
    EXPECT_EQ(e.params.size(), 11u);
}

TEST(Analytics, AdWatchCarriesTheLastLevelEventWhenThereIsOne) {
    FlowWorld w;
    Analytics::VideoAdsWatch("reward", "bonus_life_r", "watched");
    EXPECT_EQ(w.analytics.Sent().back().params.size(), 4u);

    w.prefs.SetInt("levelNumber", 2);
    Analytics::SendLevelStart(Desert());
    // The counter changes between start and finish so that level_number shows which event the ad
    // took its values from.
    w.prefs.SetInt("levelNumber", 3);
    Analytics::SendLevelFinish(Desert(), "win");
    w.online = false;
    w.engine.Tick(2.0f);  // past the reachability cache
    Analytics::VideoAdsWatch("reward", "bonus_life_r", "watched");
    const auto& p = w.analytics.Sent().back().params;
    EXPECT_EQ(p.size(), 11u);
    EXPECT_EQ(Get(p, "level_number"), "3");  // the finish event's values
    EXPECT_EQ(Get(p, "connection"), "false");
    EXPECT_EQ(Get(p, "game_mode"), "<none>");

    // The last level event is this engine's: a game started beside it has none, and takes
    // nothing away.
    {
        FlowWorld other;
        Analytics::VideoAdsWatch("reward", "bonus_life_r", "watched");
        EXPECT_EQ(other.analytics.Sent().back().params.size(), 4u);
    }
    // The static calls name no engine, so this one must be current again before its last level
    // event can be found.
    w.engine.MakeCurrent();
    Analytics::VideoAdsWatch("reward", "bonus_life_r", "watched");
    EXPECT_EQ(w.analytics.Sent().back().params.size(), 11u);

    Analytics::RateUs(5);
    const auto& r = w.analytics.Sent().back();
    EXPECT_EQ(r.name, "rate_us");
    EXPECT_EQ(Get(r.params, "show_reason"), "new_player");
    EXPECT_EQ(Get(r.params, "rate_result"), "5");
}
