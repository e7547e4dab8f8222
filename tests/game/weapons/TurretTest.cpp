/*
 * Runs a turret in a small simulated world to check which enemy it turns to and when the target
 * marker shows. The fixture builds the marker service and one turret; the tests then place
 * soldiers, step time so that the turret can notice them and turn, and read its target list, its
 * yaw and the marker. Cases inside one test share the world and the turret, so those that place
 * enemies kill them before the next case starts.
 */
#include <gtest/gtest.h>

#include "game/player/TargetTracker.h"
#include "game/player/TowerRotater.h"
#include "game/weapons/WeaponWorld.h"

using namespace game;
using namespace platform;
using testing_support::WeaponWorld;

namespace {

// A turret at (0, 1, 0) whose front point lies 10 units north, and the target marker service.
class Turret : public ::testing::Test {
protected:
    void SetUp() override {
        data.triggerRadius = 10;
        data.towerRotationSpeed = 5;
        GameObject* service = w.Make("Tracker", nullptr, false);
        marker = w.Make("Marker", service, false);
        service->AddComponent<TargetTracker>()->tracker = &marker->transform();
        // The service wakes only now, with its marker assigned, and before the turret exists.
        service->SetActive(true);
        turret = MakeTurret(data);
        w.Frames(2);
    }
    // The turret is built inactive and activated last, so that its data, front point and ring are
    // in place when it wakes. It holds the address of `d`, not a copy, and each call points `ring`
    // at the newest turret's ring.
    TowerRotater* MakeTurret(const PlayerData& d) {
        GameObject* o = w.Make("Turret", nullptr, false);
        o->layer = WeaponWorld::kSensors;
        o->transform().SetPosition({0, 1, 0});
        GameObject* front = w.Make("Front");
        front->transform().SetPosition({0, 1, 10});
        ring = w.Make("Ring");
        o->AddComponent<SphereCollider>()->isTrigger = true;
        auto* t = o->AddComponent<TowerRotater>();
        t->playerData = &d;
        t->bodyRotation = &front->transform();
        t->attackRadius = &ring->transform();
        o->SetActive(true);
        return t;
    }
    BaseRangeAI* Soldier(const Vector3& at, bool enemy = true) {
        GameObject* o = w.LoadPrefab(enemy ? "prefabs/units/soldier_enemy.json"
                                           : "prefabs/units/soldier_friend.json");
        o->transform().SetPosition(at);
        return o->GetComponent<BaseRangeAI>();
    }
    // Degrees from north, growing towards east: a target at +X gives 90, one at -X gives 270.
    float Yaw() const { return turret->transform()->eulerAngles().y; }
    const TargetTracker& Tracker() const { return *TargetTracker::Instance(); }

    WeaponWorld w;
    PlayerData data;
    TowerRotater* turret = nullptr;
    GameObject* marker = nullptr;
    GameObject* ring = nullptr;
};

}  // namespace

TEST_F(Turret, TheSphereScalesWithTheTriggerRadiusAndTheRingLiesFlatAtTheGunRange) {
    struct Case {
        float triggerRadius, sphere;
    };
    for (const Case c : {Case{10, 30}, Case{20, 60}}) {
        SCOPED_TRACE(c.triggerRadius);
        PlayerData d;
        d.triggerRadius = c.triggerRadius;
        TowerRotater* t = MakeTurret(d);
        // The sphere is three times the trigger radius, so 10 gives 30. No frame has run yet, so
        // activation alone must have set it.
        EXPECT_EQ(t->GetComponent<SphereCollider>()->radius, c.sphere);
        // No gun on this turret: the guns' default range.
        EXPECT_EQ(ring->transform().localScale(), Vector3(28, 1, 28));
    }
}

TEST_F(Turret, WithNoEnemyListedItFacesTheFrontAndHidesTheMarker) {
    // Starting out facing east makes the return to north a real turn.
    turret->transform()->SetRotation(EulerToQuaternion({0, 90, 0}));
    Soldier({0, 0, 8}, false);  // a friend inside the sphere is not listed
    w.Seconds(2);
    EXPECT_TRUE(turret->Targets().empty());
    // Yaw wraps at 360, so 359.8 counts as 0.2 away from north.
    EXPECT_NEAR(std::min(Yaw(), 360 - Yaw()), 0, 0.5f);
    EXPECT_FALSE(marker->activeSelf());
}

TEST_F(Turret, EqualDistancesGoToTheEarlierEntryAndTheDeadLeaveAtOnce) {
    struct Case {
        float firstX, firstYaw, secondYaw;
    };
    // The second case mirrors the first, which shows that the order of entry decides and not the
    // side.
    for (const Case c : {Case{10, 90, 270}, Case{-10, 270, 90}}) {
        SCOPED_TRACE(c.firstX);
        BaseRangeAI* first = Soldier({c.firstX, 0, 0});
        // These frames let the first soldier be listed before the second one exists.
        w.Frames(3);
        BaseRangeAI* second = Soldier({-c.firstX, 0, 0});
        w.Frames(3);
        ASSERT_EQ(turret->Targets(), (platform::PooledVector<BaseBotAI*>{first, second}));
        EXPECT_EQ(turret->NearestEnemyPos(), first->Target()->transform().position());
        w.Seconds(2);
        EXPECT_NEAR(Yaw(), c.firstYaw, 0.5f);
        // The marker takes the soldier's own position, while NearestEnemyPos gives the position of
        // its aim point.
        EXPECT_EQ(Tracker().TargetPos(), first->transform()->position());

        first->GetDamage(1000);
        // No frame runs between the death and this check, so the entry has to leave within
        // GetDamage itself.
        EXPECT_EQ(turret->Targets(), platform::PooledVector<BaseBotAI*>{second});
        w.Seconds(2);
        EXPECT_NEAR(Yaw(), c.secondYaw, 0.5f);
        EXPECT_EQ(Tracker().TargetPos(), second->transform()->position());
        second->GetDamage(1000);
    }
}

TEST_F(Turret, TheMarkerShowsUpToThirtyUnitsAndTheTurretFollowsBeyond) {
    // Aim points at the turret's height, so these are the distances measured.
    struct Case {
        Vector3 at;
        float yaw;
        bool marked;
    };
    // The second soldier stands 0.01 beyond the marker's limit: still listed and followed, but
    // unmarked.
    for (const Case c : {Case{{30, 0, 0}, 90, true}, Case{{0, 0, -30.01f}, 180, false}}) {
        SCOPED_TRACE(Distance(c.at, {0, 0, 0}));
        BaseRangeAI* bot = Soldier(c.at);
        w.Seconds(2);
        ASSERT_EQ(turret->Targets().size(), 1u);
        EXPECT_NEAR(Yaw(), c.yaw, 0.5f);
        EXPECT_EQ(marker->activeSelf(), c.marked);
        if (c.marked) {
            EXPECT_EQ(Tracker().transform()->position(), bot->transform()->position());
            // The agent's radius, 0.5, by 1.5.
            EXPECT_EQ(marker->transform().localScale(), Vector3(0.75f));
        }
        bot->GetDamage(1000);
        w.Frames(1);
        EXPECT_FALSE(marker->activeSelf());
    }
}
