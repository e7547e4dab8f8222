/*
 * Exercises a scene's object pools through Declare, Take, Release and Reserve, checking the counts
 * and the log they leave. The factory builds objects that carry a behaviour counting its hook
 * calls, which tells reuse from creation: reuse raises the enable count while the awake count
 * stays at one. The first test follows one pool from its declared stock through growth to a
 * reservation, each step relying on the counts the step before left; the second covers calls that
 * are refused.
 */
#include <gtest/gtest.h>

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
