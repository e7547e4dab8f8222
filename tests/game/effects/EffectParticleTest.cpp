#include <gtest/gtest.h>

#include "game/effects/BloodSplatter.h"
#include "game/effects/MuzzleFlash.h"
#include "game/effects/ParticleHandler.h"
#include "game/effects/RegisterEffectsTypes.h"
#include "platform/core/Log.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/FlowWorld.h"

using namespace game;
using namespace platform;
using testing_support::FlowWorld;

namespace {

// The game's services and types, with pools filled from the real effect prefabs.
struct EffectWorld : FlowWorld {
    // The registry is global and tests build several worlds in one run, so the same types are
    // registered repeatedly.
    EffectWorld() {
        RegisterEffectsTypes(TypeRegistry::Global());
        platform::RegisterPhysicsTypes(TypeRegistry::Global());
    }
    void Pool(const std::string& name, const std::string& prefab, int size) {
        // The factory runs again whenever the pool grows, so it keeps its own copy of the prefab
        // path. It also holds this world's address, so it must not outlive the world.
        scene().pools().Declare(
            name, [this, prefab] { return loader.InstantiatePrefab(prefab); }, size);
    }
    int Waiting(const std::string& pool) { return scene().pools().CountInactive(pool); }
};

}  // namespace

TEST(ParticleEffects, ReturnToTheirPoolWhenTheirParticlesStop) {
    struct Case {
        const char* pool;
        const char* prefab;
    };
    const Case cases[] = {
        {"Hit Effect", "prefabs/effects/hit_effect.json"},
        {"Death Poof", "prefabs/effects/death_poof.json"},
        {"Vehicle Dead", "prefabs/effects/vehicle_dead.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pool);
        EffectWorld w;
        w.Pool(c.pool, c.prefab, 2);
        // Taken twice in a row: the object comes back each time and plays anew.
        for (int round = 0; round < 2; ++round) {
            GameObject* o = w.engine.TakeFromPool(c.pool, {3, 0, 4});
            ASSERT_NE(o, nullptr);
            auto* ps = o->GetComponent<ParticleSystem>();
            ASSERT_TRUE(ps->isPlaying());
            EXPECT_EQ(w.Waiting(c.pool), 1);
            int frames = 0;
            // The cap of 60 * 20 = 1200 frames keeps an effect that never stops from hanging the
            // test.
            while (ps->isPlaying() && frames < 60 * 20) {
                EXPECT_TRUE(o->activeSelf());
                w.Frames(1);
                ++frames;
            }
            // No extra frame is given: the object must be off by the end of the frame in which its
            // particles stop.
            EXPECT_FALSE(o->activeSelf());
            // Back to the full 2, so the object was returned once and the pool did not grow.
            EXPECT_EQ(w.Waiting(c.pool), 2);
        }
    }
}

TEST(ParticleEffects, AnEffectWithoutAParticleSystemSaysItNeverReturns) {
    EffectWorld w;
    LogCapture log;
    GameObject* o = w.Make("Spark");
    o->AddComponent<ParticleHandler>()->poolName = "Sparks";
    w.Frames(1);
    EXPECT_TRUE(log.Contains("never returns to 'Sparks'"));
}

TEST(ParticleEffects, AnEffectWhosePoolIsGoneSaysSo) {
    EffectWorld w;
    LogCapture log;
    GameObject* o = w.Make("Spark");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 0.1f;
    o->AddComponent<ParticleHandler>()->poolName = "Sparks";
    w.Seconds(2);
    // The particles did stop, so it is the missing pool, not a running effect, that keeps the
    // object active below.
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(log.Contains("No object pool named 'Sparks'"));
    EXPECT_TRUE(o->activeSelf());
}

// The splash plays once per take, whatever its particles do, and is back 1.25 s after it.
TEST(BloodSplash, PlaysOncePerTakeAndReturnsAfterOneAndAQuarterSeconds) {
    EffectWorld w;
    w.Pool("Blood Splatter", "prefabs/effects/blood_splatter.json", 1);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const double taken = w.engine.time();
        GameObject* o = w.engine.TakeFromPool("Blood Splatter", {0, 0, 0});
        ASSERT_NE(o, nullptr);
        auto* ps = o->GetComponent<ParticleSystem>();
        EXPECT_TRUE(ps->isPlaying());
        // Exactly one burst: particles left from the round before, or a second play, would raise
        // the count.
        EXPECT_EQ(ps->Particles().size(), static_cast<size_t>(ps->burstCount));
        while (o->activeSelf() && w.engine.time() - taken < 3) w.Frames(1);
        EXPECT_NEAR(w.engine.time() - taken, 1.25, testing_support::TestWorld::kFrame + 1e-6);
        EXPECT_EQ(w.Waiting("Blood Splatter"), 1);
        w.Seconds(0.5f);
    }
}

// A splash taken again before its time is up (the pool grows): each copy keeps its own clock.
TEST(BloodSplash, TwoSplashesReturnEachOnItsOwnTime) {
    EffectWorld w;
    w.Pool("Blood Splatter", "prefabs/effects/blood_splatter.json", 1);
    GameObject* first = w.engine.TakeFromPool("Blood Splatter", {0, 0, 0});
    w.Seconds(0.5f);
    GameObject* second = w.engine.TakeFromPool("Blood Splatter", {2, 0, 0});
    ASSERT_NE(first, second);
    w.Seconds(0.8f);
    // The first splash is now 0.5 + 0.8 = 1.3 s old, past its 1.25 s; the second is only 0.8 s old
    // and reaches 1.3 s after the next wait.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    w.Seconds(0.5f);
    EXPECT_FALSE(second->activeSelf());
    // The pool began with 1 and grew by one for the second take; both copies come back to it.
    EXPECT_EQ(w.Waiting("Blood Splatter"), 2);
}

// A flash's roll and size come from its engine's seed alone: the same seed gives the same
// flashes whatever other engines in the process flashed before.
TEST(MuzzleFlashLooks, FollowTheEngineSeedAlone) {
    // The core's roll (as a quaternion's z) and scale of three flashes in a fresh world.
    auto looks = [](uint32_t seed) {
        testing_support::TestWorld w(seed);
        std::vector<float> out;
        for (int i = 0; i < 3; ++i) {
            GameObject* o = w.Make("Flash", nullptr, false);
            auto* flash = o->AddComponent<MuzzleFlash>();
            flash->sizeJitter = 0.3f;
            flash->core = w.Make("Core", o)->AddComponent<MeshRenderer>();
            o->SetActive(true);
            out.push_back(flash->core->transform()->localRotation().z);
            out.push_back(flash->core->transform()->localScale().x);
        }
        return out;
    };
    const std::vector<float> first = looks(7);
    looks(3);
    EXPECT_EQ(looks(7), first);
    EXPECT_NE(looks(8), first);
}
