/*
 * Checks the two lookups that pick the nearest of a list of bots, and the routine that grows an
 * object's scale. The fixture places bots at chosen points, and both lookups run over the same
 * bots: one answers with a position, the other with the object itself. The growth test steps the
 * world until the routine ends, then judges how long it took and the scale it left.
 */
#include <gtest/gtest.h>

#include "game/units/BaseBotAI.h"
#include "game/units/Extentions.h"
#include "support/TestWorld.h"

using namespace game;
using namespace platform;
using testing_support::TestWorld;

namespace {

class Nearest : public ::testing::Test {
protected:
    // A bot standing at `at` whose aim point is `aim` away from it.
    BaseBotAI* Bot(const Vector3& at, const Vector3& aim = {0, 0, 0}) {
        GameObject* o = w.Make("Bot");
        o->transform().SetPosition(at);
        GameObject* point = w.Make("Aim", o);
        point->transform().SetLocalPosition(aim);
        auto* bot = o->AddComponent<BaseRangeAI>();
        bot->unitPos = point;
        return bot;
    }
    GameObject* Origin() { return w.Make("Origin"); }

    TestWorld w;
};

}  // namespace

TEST_F(Nearest, EqualDistancesGoToTheEarlierEntry) {
    BaseBotAI* east = Bot({5, 0, 0});
    BaseBotAI* west = Bot({-5, 0, 0});
    BaseBotAI* far = Bot({0, 0, 9});
    GameObject* origin = Origin();
    // `far` leads the list at distance 9, so a lookup that just kept its first entry would fail.
    // East and west tie at 5, and only their order decides between them.
    std::vector<BaseBotAI*> bots{far, east, west};
    EXPECT_EQ(Extentions::NearestPosition(bots, origin), east->transform()->position());
    std::vector<BaseEntity*> entities{far, west, east};
    EXPECT_EQ(Extentions::NearestTransformPosition(entities, origin), west->gameObject());
}

TEST_F(Nearest, MeasuresToTheBotsOwnObjectNotItsAimPoint) {
    // By aim points `aimsClose` would be nearer.
    BaseBotAI* standsClose = Bot({4, 0, 0}, {6, 0, 0});
    // This aim point is 0.5 from the origin against 10 for the other bot's, while the bots
    // themselves stand 5 and 4 away.
    BaseBotAI* aimsClose = Bot({0, 0, 5}, {0, 0, -4.5f});
    GameObject* origin = Origin();
    std::vector<BaseBotAI*> bots{aimsClose, standsClose};
    EXPECT_EQ(Extentions::NearestPosition(bots, origin), Vector3(4, 0, 0));
    std::vector<BaseEntity*> entities{aimsClose, standsClose};
    EXPECT_EQ(Extentions::NearestTransformPosition(entities, origin), standsClose->gameObject());
}

TEST_F(Nearest, AnEmptyListHasNoNearestObject) {
    EXPECT_EQ(Extentions::NearestTransformPosition({}, Origin()), nullptr);
}

TEST(ScaleTo, GrowsFromATenthOfTheScaleOverOneAndAHalfSecondsStoppingShortOfTheEnd) {
    TestWorld w;
    GameObject* o = w.Make("Grown");
    o->transform().SetLocalScale({10, 20, 10});
    auto* host = o->AddComponent<Behaviour>();
    RoutineHandle h = host->StartRoutine(Extentions::ScaleTo(o, 30));
    EXPECT_EQ(o->transform().localScale(), Vector3(1, 2, 1));  // the first step is the start
    int frames = 0;
    // The cap of 200 frames ends the loop even if the routine never finishes.
    while (h.IsRunning() && frames < 200) {
        w.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames * TestWorld::kFrame, 1.5f, 2 * TestWorld::kFrame);
    Vector3 last = o->transform().localScale();
    for (int axis = 0; axis < 3; ++axis) {
        // The axes started at 1, 2 and 1 but all end just under 3, a tenth of the 30 passed in, so
        // the growth leads to one uniform scale.
        EXPECT_LT(last[axis], 3);
        EXPECT_GT(last[axis], 2.95f);
    }
}
