#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/effects/ParticleHandler.h"
#include "game/effects/RegisterEffectsTypes.h"
#include "game/effects/VehicleCrushController.h"
#include "platform/core/Log.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/ParticleSystem.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

constexpr int kDebris = 6;

// A vehicle on the ground: Vehicle / Body / Turret / Gun, the gun a kinematic body whose box
// is off unless told otherwise, and (unless told otherwise) pool "Vehicle Dead" filled from the
// real fire prefab.
struct Wreck {
    explicit Wreck(bool firePool = true, bool gunBoxOn = false) {
        RegisterEffectsTypes(TypeRegistry::Global());
        platform::RegisterPhysicsTypes(TypeRegistry::Global());
        w.Ground(60);
        if (firePool)
            w.scene().pools().Declare(
                "Vehicle Dead",
                [this] { return w.loader.InstantiatePrefab("prefabs/effects/vehicle_dead.json"); },
                1);
        vehicle = w.Make("Vehicle");
        vehicle->transform().SetPosition({4, 0, -2});
        body = w.Make("Body", vehicle);
        GameObject* turret = w.Make("Turret", body);
        turret->transform().SetLocalPosition({0, 1.2f, 0});
        GameObject* g = w.Make("Gun", turret);
        g->layer = kDebris;
        g->transform().SetLocalPosition({0, 0.3f, 0.8f});
        g->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 1.6f};
        g->GetComponent<BoxCollider>()->SetEnabled(gunBoxOn);
        gun = g->AddComponent<Rigidbody>();
        gun->mass = 40;
        gun->isKinematic = true;
        crush = vehicle->AddComponent<VehicleCrushController>();
        crush->gun = gun;
        crush->body = body;
        w.Frames(2);
    }
    GameObject* Fire() const {
        for (Transform* child : body->transform().Children())
            if (child->gameObject()->GetComponent<ParticleHandler>()) return child->gameObject();
        return nullptr;
    }

    // The a of the next wreck, drawn from a copy of the run's generator.
    int NextAngle() {
        Random copy = w.engine.random();
        return copy.Range(-45, 46);
    }
    // a from the gun's rotation Euler (a, a, ~0).
    static int AngleOf(const Quaternion& q) {
        float x = QuaternionToEuler(q).x;
        return static_cast<int>(std::lround(x > 180 ? x - 360 : x));
    }

    CombatWorld w;
    GameObject* vehicle = nullptr;
    GameObject* body = nullptr;
    Rigidbody* gun = nullptr;
    VehicleCrushController* crush = nullptr;
};

}  // namespace

TEST(Wrecks, TheGunComesOffTurnedAndFliesAlongItsOwnUp) {
    struct Case {
        const char* name;
        Vector3 vehicleEuler;
        bool gunBoxOn;
    };
    // q is the vehicle's quaternion z taken as degrees: 0 when it is turned about y only. A gun
    // whose box was off has no body until the next step, one whose box was on has one already.
    const Case cases[] = {
        {"turned about y only", {0, 40, 0}, false},
        {"rolled on a slope", {0, 40, 30}, false},
        {"gun box on from the start", {0, 40, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wreck wreck(true, c.gunBoxOn);
        auto& w = wreck.w;
        Rigidbody* gun = wreck.gun;
        wreck.vehicle->transform().SetEulerAngles(c.vehicleEuler);
        w.Frames(1);
        const float q = wreck.vehicle->transform().rotation().z;
        const float a = static_cast<float>(wreck.NextAngle());
        wreck.crush->CrushVehicle();

        EXPECT_EQ(gun->transform()->parent(), nullptr);
        EXPECT_LT(Angle(gun->transform()->rotation(), EulerToQuaternion({a, a, q})), 0.01f);
        EXPECT_FALSE(gun->isKinematic);
        EXPECT_TRUE(gun->GetComponent<BoxCollider>()->enabled());

        const Vector3 up = gun->transform()->up();
        const Vector3 start = gun->transform()->position();
        const int64_t steps = w.engine.fixedStepCount();
        while (w.engine.fixedStepCount() == steps) w.Frames(1);
        // 10 m/s along its up at once, then gravity for one step.
        EXPECT_LT(glm::length(gun->velocity() - (up * 10.0f + Vector3(0, -9.81f * 0.02f, 0))),
                  0.01f);
        w.Seconds(0.2f);
        EXPECT_GT(glm::dot(gun->transform()->position() - start, up), 1.2f);
    }
}

TEST(Wrecks, TheTiltTakesEveryWholeAngleFromMinus45To45) {
    Wreck wreck;
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        wreck.crush->CrushVehicle();
        seen.insert(Wreck::AngleOf(wreck.gun->transform()->rotation()));
        // Put the fire back, so the pool does not grow a fire per try.
        GameObject* fire = wreck.Fire();
        ASSERT_NE(fire, nullptr);
        fire->transform().SetParent(nullptr);
        wreck.w.engine.ReleaseToPool("Vehicle Dead", fire);
    }
    ASSERT_EQ(seen.size(), 91u);
    EXPECT_EQ(*seen.begin(), -45);
    EXPECT_EQ(*seen.rbegin(), 45);
    EXPECT_EQ(wreck.w.scene().pools().CountAll("Vehicle Dead"), 1);
}

// The fire hangs from the wreck's body, so it moves with it, until it burns out and goes back.
TEST(Wrecks, AFireBurnsOnTheBodyAndReturnsToItsPoolWhenItDies) {
    Wreck wreck;
    auto& w = wreck.w;
    GameObject* body = wreck.body;
    wreck.crush->CrushVehicle();
    ASSERT_EQ(w.scene().pools().CountInactive("Vehicle Dead"), 0);
    GameObject* fire = wreck.Fire();
    ASSERT_NE(fire, nullptr);
    EXPECT_LT(Distance(fire->transform().position(), {4, 0, -2}), 1e-4f);
    EXPECT_LT(Angle(fire->transform().rotation(), EulerToQuaternion({-90, 0, 0})), 0.01f);
    auto* ps = fire->GetComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());

    body->transform().Translate({0, 0, 3});
    EXPECT_LT(Distance(fire->transform().position(), {4, 0, 1}), 1e-4f);

    while (ps->isPlaying() && w.engine.time() < 30) w.Frames(1);
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_EQ(fire->transform().parent(), nullptr);
    EXPECT_EQ(w.scene().pools().CountInactive("Vehicle Dead"), 1);
}

TEST(Wrecks, WithoutTheFirePoolTheGunStillComesOff) {
    Wreck wreck(false);
    LogCapture log;
    wreck.crush->CrushVehicle();
    EXPECT_TRUE(log.Contains("No object pool named 'Vehicle Dead'"));
    EXPECT_EQ(wreck.gun->transform()->parent(), nullptr);
    EXPECT_FALSE(wreck.gun->isKinematic);
}
