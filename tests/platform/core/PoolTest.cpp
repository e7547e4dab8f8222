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

    pools.Take("Shots", {});
    pools.Take("Shots", {});  // the pool was empty: it grows
    EXPECT_EQ(pools.CountAll("Shots"), 3);
}

TEST(Pools, BadReleasesAreRefusedAndLogged) {
    TestWorld w;
    LogCapture log;
    auto& pools = w.scene().pools();
    pools.Declare("Shots", MakeShot(), 1);
    pools.Declare("Other", MakeShot(), 1);
    GameObject* o = pools.Take("Shots", {});
    EXPECT_FALSE(pools.Release("Other", o));
    EXPECT_TRUE(pools.Release("Shots", o));
    EXPECT_FALSE(pools.Release("Shots", o));
    EXPECT_EQ(pools.CountInactive("Shots"), 1);
    EXPECT_EQ(pools.Take("Nope", {}), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);
}
