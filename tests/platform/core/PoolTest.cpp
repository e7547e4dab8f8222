#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Log.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
struct Counted : Behaviour {
    int awakes = 0, enables = 0, disables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};
ObjectPools::Factory MakeShot() {
    return [] {
        auto o = std::make_unique<GameObject>("Shot");
        o->AddComponent<Counted>();
        return o;
    };
}
}  // namespace

TEST(Pools, TakeReleaseReuseAndGrow) {
    TestWorld w;
    auto& pools = w.scene().pools();
    pools.Declare("Shots", MakeShot(), 2);
    EXPECT_EQ(pools.CountInactive("Shots"), 2);

    auto* a = pools.Take<Counted>("Shots", {1, 2, 3});
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->gameObject()->activeInHierarchy());
    EXPECT_EQ(a->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(a->awakes, 1);

    ASSERT_TRUE(pools.Release("Shots", a->gameObject()));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(a->disables, 1);

    // The last released comes back first; enable runs again, creation does not.
    auto* again = pools.Take<Counted>("Shots", {0, 0, 0});
    EXPECT_EQ(again, a);
    EXPECT_EQ(a->awakes, 1);
    EXPECT_EQ(a->enables, 2);

    LogCapture log;
    // Takes the second declared object, so the pool is now empty but has not yet had to grow.
    pools.Take("Shots", {});
    EXPECT_EQ(pools.GrownInPlay("Shots"), 0);
    // Taken empty: the shot still comes, working, and the pool says once that it is too small.
    auto* grown = pools.Take<Counted>("Shots", {4, 5, 6});
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->awakes, 1);
    EXPECT_EQ(grown->enables, 1);
    EXPECT_EQ(grown->transform()->position(), Vector3(4, 5, 6));
    pools.Take("Shots", {});
    EXPECT_EQ(pools.CountAll("Shots"), 4);
    EXPECT_EQ(pools.GrownInPlay("Shots"), 2);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Pool 'Shots' ran dry in play with 2 objects declared"));

    // Reserved ahead, the next takes find room: nothing more is made in play.
    EXPECT_TRUE(pools.Reserve("Shots", 7));
    EXPECT_FALSE(pools.Reserve("Nope", 7));
    EXPECT_EQ(pools.CountAll("Shots"), 7);
    // Reserve counts the whole pool, not extra objects: with four still out, a total of 7 leaves 7
    // - 4 = 3 idle.
    EXPECT_EQ(pools.CountInactive("Shots"), 3);
    for (int i = 0; i < 3; ++i) pools.Take("Shots", {});
    EXPECT_EQ(pools.GrownInPlay("Shots"), 2);
}

TEST(Pools, BadReleasesAreRefusedAndLogged) {
    TestWorld w;
    LogCapture log;
    auto& pools = w.scene().pools();
    pools.Declare("Shots", MakeShot(), 1);
    pools.Declare("Other", MakeShot(), 1);
    GameObject* o = pools.Take("Shots", {});
    // The refusal must leave the object out, or the right pool could not accept it next.
    EXPECT_FALSE(pools.Release("Other", o));
    EXPECT_TRUE(pools.Release("Shots", o));
    EXPECT_FALSE(pools.Release("Shots", o));
    EXPECT_EQ(pools.CountInactive("Shots"), 1);
    EXPECT_EQ(pools.Take("Nope", {}), nullptr);
    // One line for each refusal: the wrong pool, the second release and the undeclared name.
    EXPECT_EQ(log.Lines().size(), 3u);
}

// Plans add up, and the pool holds their sum (never less than its declared size) from the moment
// they are made, so as many takes at once never grow it in play.
TEST(Pools, PlansAddUpAndAreMadeAhead) {
    struct Case {
        const char* name;
        int declared;
        std::vector<int> plans;
        int held;  // objects the pool holds after the plans
    };
    const Case cases[] = {
        {"plans under the declared size", 10, {3, 4}, 10},
        {"plans past it", 4, {6, 6, 10}, 22},
        {"nothing declared", 0, {1, 1, 1}, 3},
        {"empty plans", 2, {0, 0}, 2},
    };
    for (const Case& c : cases) {
        TestWorld w;
        auto& pools = w.scene().pools();
        pools.Declare("Coins", MakeShot(), c.declared);
        for (int plan : c.plans) EXPECT_TRUE(pools.Plan("Coins", plan)) << c.name;
        EXPECT_EQ(pools.CountAll("Coins"), c.held) << c.name;
        for (int i = 0; i < c.held; ++i) ASSERT_NE(pools.Take("Coins", {0, 0, 0}), nullptr);
        EXPECT_EQ(pools.GrownInPlay("Coins"), 0) << c.name;
    }
    TestWorld w;
    EXPECT_FALSE(w.scene().pools().Plan("Nobody", 3));
    w.scene().pools().Declare("Coins", MakeShot(), 1);
    EXPECT_FALSE(w.scene().pools().Plan("Coins", -1));
    EXPECT_EQ(w.scene().pools().CountAll("Coins"), 1);
}

// The high-water mark is what a pool's size has to hold: the most out at once, not the number
// of takes, and it stays after the objects come back.
TEST(Pools, HighWaterIsTheMostOutAtOnce) {
    TestWorld w;
    LogCapture log;
    auto& pools = w.scene().pools();
    pools.Declare("Shots", MakeShot(), 3);
    pools.Declare("Sparks", MakeShot(), 1);
    EXPECT_EQ(pools.HighWater("Shots"), 0);
    std::vector<GameObject*> out;
    for (int i = 0; i < 2; ++i) out.push_back(pools.Take("Shots", {}));
    for (GameObject* o : out) pools.Release("Shots", o);
    for (int i = 0; i < 5; ++i) pools.Release("Shots", pools.Take("Shots", {}));
    EXPECT_EQ(pools.HighWater("Shots"), 2);
    // Past its size: the mark counts the grown ones too.
    for (int i = 0; i < 4; ++i) pools.Take("Shots", {});
    EXPECT_EQ(pools.HighWater("Shots"), 4);
    EXPECT_EQ(pools.HighWater("Nope"), 0);
    EXPECT_EQ(pools.UsageReport(), "Shots 4/3 grew 1 out 4, Sparks 0/1");
}
