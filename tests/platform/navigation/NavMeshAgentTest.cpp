/*
 * Runs navigation agents in a simulated world and checks where their objects end up. Each test
 * lays ground, places agents through one shared helper, sets destinations and then steps frames,
 * because an agent moves its object only as the world advances. Results are read from the
 * transforms, so the tests cover the whole way from destination to moved object.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/CombatWorld.h"

using namespace platform;
using testing_support::CombatWorld;

namespace {
NavMeshAgent* Agent(CombatWorld& w, const Vector3& at, float stopping = 0.5f) {
    GameObject* o = w.Make("Agent");
    o->transform().SetPosition(at);
    auto* a = o->AddComponent<NavMeshAgent>();
    a->speed = 5;
    a->stoppingDistance = stopping;
    return a;
}
}  // namespace

TEST(NavMeshAgent, WalksRoundAnObstacleAndStopsWithinItsStoppingDistance) {
    CombatWorld w;
    w.Ground();
    w.Box({0, 1, 0}, {20, 2, 2});  // a wall straight across the way
    NavMeshAgent* a = Agent(w, {0, 0, -10}, 1.0f);
    a->SetDestination({0, 0, 10});
    float closestToWall = 1e9f;
    for (int i = 0; i < 60 * 20 && !a->HasArrived(); ++i) {
        w.Frames(1);
        Vector3 p = a->transform()->position();
        // Samples only while the agent is level with the wall, which spans z -1 to 1 and x -10 to
        // 10. A path through it would give a value below 10.
        if (std::abs(p.z) < 1.0f) closestToWall = std::min(closestToWall, std::abs(p.x));
    }
    Vector3 p = a->transform()->position();
    EXPECT_TRUE(a->HasArrived());
    EXPECT_LE(Distance(p, {0, 0, 10}), 1.0f + 0.05f);
    EXPECT_GE(closestToWall, 10.0f);  // it went round the end of the wall, not through it
    EXPECT_NEAR(p.y, 0, 1e-4);        // the object keeps its height
}

TEST(NavMeshAgent, OffMeshDestinationGoesToTheNearestPoint) {
    CombatWorld w;
    w.Ground(40);
    NavMeshAgent* a = Agent(w, {0, 0, 0});
    a->SetDestination({0, 0, 22});  // 2 units past the edge
    w.Seconds(10);
    Vector3 p = a->transform()->position();
    EXPECT_GT(p.z, 18.0f);
    EXPECT_LT(p.z, 20.01f);
}

TEST(NavMeshAgent, StoppedKeepsItsPlaceAndDisabledLeavesTheCrowd) {
    CombatWorld w;
    w.Ground();
    NavMeshAgent* a = Agent(w, {0, 0, 0});
    a->SetDestination({0, 0, 30});
    // The destination is set before the stop and not again afterwards, so the later walk shows
    // that stopping keeps it.
    a->isStopped = true;
    w.Seconds(1);
    EXPECT_NEAR(a->transform()->position().z, 0, 0.05f);
    a->isStopped = false;
    w.Seconds(1);
    float walked = a->transform()->position().z;
    EXPECT_GT(walked, 2);
    a->SetEnabled(false);
    EXPECT_EQ(w.navigation.world().AgentCount(), 0);
    a->transform()->SetPosition({10, 0, 0});
    a->SetEnabled(true);
    // The count drops at once on disabling, but after enabling a frame runs before it is read.
    w.Frames(1);
    EXPECT_EQ(w.navigation.world().AgentCount(), 1);
    EXPECT_NEAR(a->transform()->position().x, 10, 0.5f);  // back where its object stands
}

TEST(NavMeshAgent, AgentsDoNotEndUpInsideEachOther) {
    CombatWorld w;
    w.Ground();
    NavMeshAgent* a = Agent(w, {-10, 0, 0}, 0.1f);
    // Walking straight, the two would pass about 0.15 apart at x = 0, so only avoidance can keep
    // them clear.
    NavMeshAgent* b = Agent(w, {10, 0, 0.3f}, 0.1f);
    a->SetDestination({10, 0, 0});
    b->SetDestination({-10, 0, 0});
    float closest = 1e9f;
    for (int i = 0; i < 60 * 8; ++i) {
        w.Frames(1);
        closest =
            std::min(closest, Distance(a->transform()->position(), b->transform()->position()));
    }
    EXPECT_GT(closest, 0.8f);  // two radii of 0.5, give or take the avoidance's slack
}
