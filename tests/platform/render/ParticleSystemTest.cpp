/*
 * Runs particle effects on a simulated clock and checks how many particles they hold and when, and
 * how often, they report their end. Spark puts its object in the scene inactive, so a test can set
 * the fields before Start activates it; Seconds then moves game time on. StopWatcher subscribes
 * before that activation, so it also counts a stop that comes at once. The pool test builds its
 * object in a factory instead, and ReturnToPool turns the end of the effect into a release.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Counts OnStopped and remembers the game time of the first one.
struct StopWatcher {
    int stops = 0;
    double firstStop = -1;
    // The handler keeps the address of this watcher and of the engine, so neither may move or be
    // destroyed while the system can still notify.
    void Watch(ParticleSystem& ps, Engine& engine) {
        ps.OnStopped.Subscribe([this, &engine] {
            // The post-increment makes the test true for the first stop only; later stops raise
            // the count and leave the time alone.
            if (stops++ == 0) firstStop = engine.time();
        });
    }
};

struct Spark : TestWorld {
    ParticleSystem* ps = nullptr;
    StopWatcher watcher;
    explicit Spark(bool playOnAwake = true) {
        auto o = std::make_unique<GameObject>("Spark");
        // Switched off before the component is added, so that playOnAwake cannot start a run with
        // the default fields.
        o->SetActive(false);
        ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        scene().AddRoot(std::move(o));
        watcher.Watch(*ps, engine);
    }
    void Start() { ps->gameObject()->SetActive(true); }
};

// Releases its object to the "Sparks" pool when its effect has finished.
struct ReturnToPool : Behaviour {
    void Awake() override {
        GetComponent<ParticleSystem>()->OnStopped.Subscribe(this, &ReturnToPool::Release);
    }
    // Called from inside OnStopped, so the object goes back to the pool while its own system is
    // still notifying.
    void Release() { Engine::Current()->ReleaseToPool("Sparks", gameObject()); }
};

}  // namespace

// A non-looping run finishes when its last particle dies: the end of emission plus one
// lifetime, or the end of the run when nothing outlives it.
TEST(ParticleSystem, NonLoopingRunStopsOnceWhenTheLastParticleDies) {
    struct Case {
        const char* name;
        float duration, lifetime, rate;
        int burst;
        double stopsAt;
    };
    // The end is the later of the run's end and the last particle's death. Steady emission goes on
    // until 1.0 and its last particle lives 0.5 more, giving 1.5. A burst is born at 0, so a
    // lifetime of 1.0 outlasts a 0.2 run, while a lifetime of 0.25 is over long before a run of
    // 1.0.
    const Case cases[] = {
        {"steady emission", 1.0f, 0.5f, 10, 0, 1.5},
        {"burst only", 0.2f, 1.0f, 0, 5, 1.0},
        {"burst outlived by the run", 1.0f, 0.25f, 0, 3, 1.0},
        {"nothing emitted", 0.5f, 1.0f, 0, 0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spark w;
        w.ps->duration = c.duration;
        w.ps->startLifetime = c.lifetime;
        w.ps->emissionRate = c.rate;
        w.ps->burstCount = c.burst;
        w.Start();
        EXPECT_TRUE(w.ps->isPlaying());
        // No frame has passed yet: the burst is out on activation, and the rate has added nothing.
        EXPECT_EQ(w.ps->Particles().size(), static_cast<size_t>(c.burst));
        // One second beyond the expected end, so that a repeated notification would be counted.
        w.Seconds(static_cast<float>(c.stopsAt) + 1);
        EXPECT_EQ(w.watcher.stops, 1);
        // A stop is noticed only on a frame, so it may be one frame off; the 1e-4 covers rounding.
        EXPECT_NEAR(w.watcher.firstStop, c.stopsAt, TestWorld::kFrame + 1e-4);
        EXPECT_FALSE(w.ps->isPlaying());
        EXPECT_TRUE(w.ps->Particles().empty());
    }
}

TEST(ParticleSystem, EmitsAtItsRateAndNoMoreThanItsCap) {
    Spark w;
    w.ps->duration = 2;
    w.ps->emissionRate = 30;
    // Longer than the second simulated, so no particle dies and the count equals the number
    // emitted: 30 per second for 1 s.
    w.ps->startLifetime = 5;
    w.Start();
    w.Seconds(1);
    EXPECT_NEAR(static_cast<double>(w.ps->Particles().size()), 30.0, 1.0);

    Spark capped;
    capped.ps->burstCount = 500;
    capped.ps->maxParticles = 40;
    capped.Start();
    // The cap cuts the burst itself, from 500 to 40, before any time has passed.
    EXPECT_EQ(capped.ps->Particles().size(), 40u);
}

TEST(ParticleSystem, LoopingRunsUntilStoppedThenLetsItsParticlesDie) {
    Spark w;
    w.ps->looping = true;
    w.ps->duration = 0.5f;
    w.ps->emissionRate = 20;
    w.ps->startLifetime = 0.4f;
    w.Start();
    // Six times the duration, so a run that did not loop would have ended and been counted.
    w.Seconds(3);
    EXPECT_TRUE(w.ps->isPlaying());
    EXPECT_EQ(w.watcher.stops, 0);
    EXPECT_FALSE(w.ps->Particles().empty());

    w.ps->Stop();
    EXPECT_TRUE(w.ps->isPlaying());  // its particles are still in the air
    EXPECT_FALSE(w.ps->isEmitting());
    w.Seconds(0.5f);
    EXPECT_EQ(w.watcher.stops, 1);
    // The last particle is born just before the stop at 3.0 and lives 0.4, which gives 3.4.
    EXPECT_NEAR(w.watcher.firstStop, 3.4, TestWorld::kFrame + 1e-4);

    // Stopping with clear ends it at once; stopping a stopped system does nothing.
    w.ps->Play();
    // At 20 per second this puts about four particles in the air, so the clearing stop has
    // something to remove.
    w.Seconds(0.2f);
    w.ps->Stop(true);
    // No frame runs between the stop and this check, so the notification must come from within
    // Stop itself.
    EXPECT_EQ(w.watcher.stops, 2);
    EXPECT_TRUE(w.ps->Particles().empty());
    w.ps->Stop();
    EXPECT_EQ(w.watcher.stops, 2);
}

TEST(ParticleSystem, PausedTimeFreezesTheRunAndSwitchingOffEndsItSilently) {
    Spark w;
    w.ps->duration = 0.5f;
    w.ps->emissionRate = 10;
    w.ps->startLifetime = 0.5f;
    w.Start();
    w.engine.SetTimeScale(0);
    // Frames go by while game time stands still, so the run must take its time from the scaled
    // clock.
    for (int i = 0; i < 120; ++i) w.engine.Tick(TestWorld::kFrame);
    EXPECT_TRUE(w.ps->isPlaying());
    EXPECT_NEAR(w.ps->runTime(), 0.0, 1e-9);

    w.engine.SetTimeScale(1);
    // Still inside the 0.5 s run, so switching off interrupts it.
    w.Seconds(0.2f);
    w.ps->gameObject()->SetActive(false);
    EXPECT_FALSE(w.ps->isPlaying());
    EXPECT_TRUE(w.ps->Particles().empty());
    // Left alone, the run would have ended by 1.0 (0.5 of emission plus 0.5 of lifetime), so a
    // late notification would show here.
    w.Seconds(2);
    EXPECT_EQ(w.watcher.stops, 0);
}

TEST(ParticleSystem, WaitsForPlayWhenItDoesNotPlayOnAwake) {
    Spark w(false);
    w.ps->duration = 0.1f;
    w.ps->emissionRate = 0;
    w.Start();
    // Ten times the duration: a run wrongly started on activation would have ended and been
    // counted by now.
    w.Seconds(1);
    EXPECT_FALSE(w.ps->isPlaying());
    EXPECT_EQ(w.watcher.stops, 0);
    w.ps->Play();
    w.Seconds(0.5f);
    EXPECT_EQ(w.watcher.stops, 1);
}

// The pooled-effect pattern: take plays it, its end releases it, the next take plays it again.
TEST(ParticleSystem, PooledEffectReturnsItselfToItsPoolWhenFinished) {
    TestWorld w;
    w.scene().pools().Declare(
        "Sparks",
        [] {
            auto o = std::make_unique<GameObject>("Spark");
            auto* ps = o->AddComponent<ParticleSystem>();
            ps->duration = 0.3f;
            ps->startLifetime = 0.2f;
            ps->emissionRate = 0;
            ps->burstCount = 8;
            o->AddComponent<ReturnToPool>();
            return o;
        },
        1);

    auto* ps = w.engine.TakeFromPool<ParticleSystem>("Sparks", {4, 0, 2});
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->isPlaying());
    // Particles start where the pool placed the object.
    ASSERT_FALSE(ps->Particles().empty());
    EXPECT_EQ(ps->Particles()[0].position, Vector3(4, 0, 2));
    // The run ends at 0.3, since the burst dies at 0.2, so the release has happened by 0.5.
    w.Seconds(0.5f);
    EXPECT_FALSE(ps->gameObject()->activeSelf());
    EXPECT_EQ(w.scene().pools().CountInactive("Sparks"), 1);

    auto* again = w.engine.TakeFromPool<ParticleSystem>("Sparks", {0, 0, 0});
    // The same pointer shows that the released object is reused.
    EXPECT_EQ(again, ps);
    EXPECT_TRUE(again->isPlaying());
    w.Seconds(0.5f);
    // Back to one inactive object, so the effect released itself a second time as well.
    EXPECT_EQ(w.scene().pools().CountInactive("Sparks"), 1);
    EXPECT_EQ(w.scene().pools().CountAll("Sparks"), 1);
}

// A handler may start the next run from inside the notification.
TEST(ParticleSystem, HandlerMayPlayAgain) {
    Spark w;
    w.ps->duration = 0.25f;
    w.ps->emissionRate = 0;
    int replays = 0;
    w.ps->OnStopped.Subscribe([&] {
        // The first two stops start a new run and the third does not, so runs end near 0.25, 0.5
        // and 0.75. The system must finish its own stop before notifying, or it would undo this
        // Play.
        if (++replays < 3) w.ps->Play();
    });
    w.Start();
    w.Seconds(2);
    EXPECT_EQ(replays, 3);
    EXPECT_EQ(w.watcher.stops, 3);
    EXPECT_NEAR(w.watcher.firstStop, 0.25, TestWorld::kFrame + 1e-4);
    EXPECT_FALSE(w.ps->isPlaying());
}
