#include <gtest/gtest.h>

#include "game/combat/Projectile.h"
#include "game/effects/OneShotSound.h"
#include "game/weapons/WeaponWorld.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Log.h"
#include "platform/render/TrailRenderer.h"

using namespace game;
using namespace platform;
using testing_support::Dummy;
using testing_support::WeaponWorld;

namespace {

// Slow shots of both flights, 10 units per second with a 3-unit arc and a 1.5-unit splash.
class Shots : public ::testing::Test {
protected:
    void SetUp() override {
        data.speed = 10;
        data.flyAngle = 3;
        data.damageRange = 1.5f;
        data.hitParticle = "Shell Hit";
        // Entry 0, red, goes to shots aimed at enemies and entry 1, blue, to shots aimed at
        // friends; the trail test reads them by that index.
        data.gradients = {{{1, 0, 0, 1}, {1, 0, 0, 0}}, {{0, 0, 1, 1}, {0, 0, 1, 0}}};
        w.ProjectilePool("Arc", "prefabs/projectiles/tank_shell.json", &data);
        w.ProjectilePool("Line", "prefabs/projectiles/automat_bullet.json", &data);
        w.Frames(1);
    }
    // The side is the one the shot may hurt, not the one that fired it: with Enemy, friends in the
    // way take nothing.
    Projectile* Fire(const char* pool, const Vector3& from, const Vector3& to,
                     EntityType side = EntityType::Enemy, int damage = 10) {
        Projectile* p = w.Take(pool, from);
        // A pooled shot keeps its listeners: listen once per shot object.
        if (std::find(heard.begin(), heard.end(), p) == heard.end()) {
            heard.push_back(p);
            p->OnProjectileCollided.Subscribe([this](Projectile* done) {
                ++explosions;
                explodedAt = done->transform()->position();
                explodedTime = w.engine.time();
            });
        }
        // Setup comes after the subscription because the shot takes its first step inside this
        // call and may already explode there.
        p->SetupProjectile(to, side, pool, damage);
        return p;
    }

    WeaponWorld w;
    ProjectileData data;
    // Shots already listened to, matched by address. A second subscription on a reused shot would
    // add two to the count for one blast.
    std::vector<Projectile*> heard;
    int explosions = 0;
    Vector3 explodedAt{0};
    // Engine time of the latest explosion, -1 until there is one.
    double explodedTime = -1;
};

}  // namespace

TEST_F(Shots, TheArcPeaksAtFlyAngleHalfWayAndLandsAfterDistanceOverSpeed) {
    const Vector3 from{0, 1, 0}, to{20, 1, 0};
    double fired = w.engine.time();
    Projectile* p = Fire("Arc", from, to);
    float peak = 0, halfWay = -1;
    // The flight takes two seconds; the limit of three makes a shot that never lands fail the
    // assertion below instead of looping forever.
    while (explosions == 0 && w.engine.time() < fired + 3) {
        // Half way is one second into the flight. If no frame falls within a thousandth of it,
        // halfWay stays -1 and the height check fails.
        if (std::abs(p->Progress() - 0.5f) < 1e-3f) halfWay = p->transform()->position().y;
        peak = std::max(peak, p->transform()->position().y);
        w.Frames(1);
    }
    ASSERT_EQ(explosions, 1);
    // 20 units at 10 per second; the first step is taken at the shot.
    EXPECT_NEAR(explodedTime - fired, 2.0, 1.5 * w.kFrame);
    // The height is 1 + 3 = 4: flyAngle acts as a rise in units added at mid path, not as an
    // angle.
    EXPECT_NEAR(halfWay, from.y + data.flyAngle, 1e-3f);
    EXPECT_LE(peak, from.y + data.flyAngle + 1e-4f);
    EXPECT_NEAR(Distance(explodedAt, to), 0, 1e-4f);
    EXPECT_EQ(w.InFlight("Arc"), 0);
    EXPECT_FALSE(p->IsFlying());
    EXPECT_EQ(p->Progress(), 0);  // the next flight starts from the beginning
    // The hit effect stands where the shot ended, turned to face up.
    ASSERT_EQ(w.effects.size(), 1u);
    EXPECT_NEAR(Distance(w.effects[0]->transform().position(), to), 0, 1e-4f);
    EXPECT_LT(Angle(w.effects[0]->transform().rotation(), EulerToQuaternion({-90, 0, 0})), 0.01f);
}

TEST_F(Shots, TheStraightShotFacesItsPathAndEndsAtItsTarget) {
    const Vector3 from{0, 1, 0}, to{6, 1, 8};  // 10 units: one second
    double fired = w.engine.time();
    Projectile* p = Fire("Line", from, to);
    // Turned along the path at its first step, taken at the shot, and still so later on.
    EXPECT_GT(glm::dot(p->transform()->forward(), glm::normalize(to - from)), 0.9999f);
    w.Frames(10);
    EXPECT_GT(glm::dot(p->transform()->forward(), glm::normalize(to - from)), 0.9999f);
    // Eleven steps, not ten: one taken inside setup and one for each of the ten frames.
    EXPECT_NEAR(Distance(p->transform()->position(), from), 11 * data.speed * w.kFrame, 1e-3f);
    w.Seconds(1.1f);
    ASSERT_EQ(explosions, 1);
    EXPECT_NEAR(explodedTime - fired, 1.0, 1.5 * w.kFrame);
    // Compared exactly, since the shot must end on the target point itself and not a little past
    // it where a full last step could carry it.
    EXPECT_EQ(explodedAt, to);
    EXPECT_EQ(w.InFlight("Line"), 0);
}

// No frame is stepped between the shot and the checks, so the explosion, its event and the return
// to the pool must all happen inside setup.
TEST_F(Shots, APathOfLengthZeroExplodesAtOnce) {
    for (const char* pool : {"Arc", "Line"}) {
        SCOPED_TRACE(pool);
        explosions = 0;
        const Vector3 at{5, 1, 5};
        Fire(pool, at, at);
        EXPECT_EQ(explosions, 1);
        EXPECT_EQ(explodedAt, at);
        EXPECT_EQ(w.InFlight(pool), 0);
    }
}

TEST_F(Shots, ADirectHitCountsTwiceAndFriendsOnThePathAreLeftAlone) {
    for (const char* pool : {"Arc", "Line"}) {
        SCOPED_TRACE(pool);
        // The two passes stand 40 units apart, so the dummies left by the first are clear of the
        // second's path and splash.
        float x = pool[0] == 'A' ? -20.0f : 20.0f;
        Dummy* enemy = w.Target({x, 1, 0}, EntityType::Enemy);
        // Half way along the path and 5 units from the blast, well outside the 1.5 splash, so only
        // a contact in passing could hurt it.
        Dummy* friendly = w.Target({x, 1, -5}, EntityType::Friend);
        w.Frames(1);
        explosions = 0;
        Fire(pool, {x, 1, -10}, {x, 1, 0}, EntityType::Enemy, 7);
        w.Seconds(1.5f);
        EXPECT_EQ(explosions, 1);
        EXPECT_TRUE(friendly->hits.empty());
        // The contact, then the splash that also reaches the enemy's capsule.
        EXPECT_EQ(enemy->hits, (std::vector<int>{7, 7}));
    }
}

TEST_F(Shots, TheSplashHurtsOnlyTheTargetSideWithinItsRange) {
    const Vector3 at{0, 1, 30};
    Dummy* near = w.Target(at + Vector3(1, 0, 0), EntityType::Enemy);
    Dummy* nearer = w.Target(at + Vector3(0, 0, -0.5f), EntityType::Enemy);
    Dummy* friendly = w.Target(at + Vector3(-1, 0, 0), EntityType::Friend);
    Dummy* far = w.Target(at + Vector3(0, 0, 2.5f), EntityType::Enemy);  // capsule 2 away
    w.Frames(1);
    // A path of length zero leaves the splash alone to do damage: each enemy in range takes 4
    // once, where a direct hit would add a second 4.
    Fire("Arc", at, at, EntityType::Enemy, 4);
    EXPECT_EQ(near->hits, std::vector<int>{4});
    EXPECT_EQ(nearer->hits, std::vector<int>{4});
    EXPECT_TRUE(friendly->hits.empty());
    EXPECT_TRUE(far->hits.empty());

    // The same blast aimed at friends spares the enemies.
    Fire("Line", at, at, EntityType::Friend, 4);
    EXPECT_EQ(friendly->hits, std::vector<int>{4});
    // Still the 4 + 4 of the first blast, so the second added nothing to the enemies.
    EXPECT_EQ(near->Total() + nearer->Total(), 8);
}

// A pause holds the shots in flight where they are, harmless, and they fly on from there: a
// pause is no way out of a shot already on its way.
TEST_F(Shots, PauseHoldsShotsInFlightAndTheyLandAfterIt) {
    Dummy* enemy = w.Target({0, 1, 20}, EntityType::Enemy);
    w.Frames(1);
    Projectile* shots[] = {Fire("Arc", {0, 1, 0}, {0, 1, 20}), Fire("Arc", {1, 1, 0}, {0, 1, 20}),
                           Fire("Line", {-1, 1, 0}, {0, 1, 20})};
    w.Frames(30);
    ASSERT_EQ(w.InFlight("Arc") + w.InFlight("Line"), 3);

    w.Pause().SetPause(true);
    Vector3 held[3];
    float progress[3];
    for (int i = 0; i < 3; ++i) {
        held[i] = shots[i]->transform()->position();
        progress[i] = shots[i]->Progress();
    }
    w.Seconds(3);
    w.Pause().SetPause(true);  // the same flag again changes nothing
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(shots[i]->IsFlying());
        EXPECT_EQ(shots[i]->transform()->position(), held[i]);
        EXPECT_EQ(shots[i]->Progress(), progress[i]);
    }
    EXPECT_TRUE(enemy->hits.empty());
    EXPECT_EQ(explosions, 0);

    w.Pause().SetPause(false);
    w.Seconds(2.1f);
    EXPECT_EQ(w.InFlight("Arc") + w.InFlight("Line"), 0);
    EXPECT_EQ(explosions, 3);
    EXPECT_FALSE(enemy->hits.empty());
}

// A pause sends home the shots already flying, but one set up while it lasts stays out of the pool
// and waits.
TEST_F(Shots, ANewShotHeldByThePauseFliesWhenItEnds) {
    w.Frames(1);
    w.Pause().SetPause(true);
    Projectile* p = Fire("Line", {0, 1, 0}, {0, 1, 10});
    w.Seconds(1);
    EXPECT_TRUE(p->IsFlying());
    // Even the step otherwise taken inside setup is held back, so the shot has not left its start.
    EXPECT_NEAR(Distance(p->transform()->position(), {0, 1, 0}), 0, 1e-4f);
    w.Pause().SetPause(false);
    w.Seconds(1.1f);
    EXPECT_EQ(explosions, 1);
}

TEST_F(Shots, TheTrailTakesTheColourOfTheSideAimedAt) {
    struct Case {
        EntityType side;
        size_t gradient;
    };
    for (const Case c : {Case{EntityType::Enemy, 0}, Case{EntityType::Friend, 1}}) {
        SCOPED_TRACE(c.gradient);
        Projectile* p = Fire("Line", {0, 1, 0}, {0, 1, 10}, c.side);
        auto* trail = p->GetComponent<TrailRenderer>();
        EXPECT_EQ(trail->startColor, data.gradients[c.gradient].startColor);
        EXPECT_EQ(trail->endColor, data.gradients[c.gradient].endColor);
        // Read right after setup, before a frame has passed: the colours are in place and the
        // trail holds no points from an earlier flight.
        EXPECT_TRUE(trail->Points().empty());
    }
}

// The impact is heard after the shot went home: its sound plays on a pooled player that stays
// where the shot ended until the sound is over, then goes back to its own pool.
TEST(ShotSounds, TheImpactSoundOutlivesTheShot) {
    WeaponWorld w;
    platform::AudioSystem audio(std::make_unique<platform::NullAudioBackend>());
    audio.Attach(w.engine);
    ProjectileData data;
    data.speed = 10;
    data.hitSound = "ShellHit";
    w.ProjectilePool("Arc", "prefabs/projectiles/tank_shell.json", &data);
    w.scene().pools().Declare(
        OneShotSound::kPoolName,
        [&w] { return w.loader.InstantiatePrefab("prefabs/effects/hit_sound.json"); }, 2);
    w.Frames(1);
    Projectile* p = w.Take("Arc", {0, 1, 0});
    p->SetupProjectile({5, 1, 0}, EntityType::Enemy, "Arc", 10);
    bool heardAfterTheShotWentHome = false;
    const OneShotSound* player = nullptr;
    for (int frame = 0; frame < 120 && !heardAfterTheShotWentHome; ++frame) {
        w.Frames(1);
        // The sound matters only once the shot is home; until then the frame is skipped. Five
        // units at speed 10 take half a second, well within the loop's limit.
        if (w.InFlight("Arc") != 0) continue;
        ASSERT_EQ(w.InFlight(OneShotSound::kPoolName), 1);
        player = w.engine.FindObjectOfType<OneShotSound>();
        ASSERT_TRUE(player);
        heardAfterTheShotWentHome = player->IsPlaying();
        EXPECT_NEAR(Distance(player->transform()->position(), {5, 1, 0}), 0, 0.5f);
    }
    EXPECT_TRUE(heardAfterTheShotWentHome);
    // The explosion lasts under two seconds; then the player is free again.
    w.Seconds(2.5f);
    EXPECT_EQ(w.InFlight(OneShotSound::kPoolName), 0);
    // Locals are destroyed in reverse order, so audio goes before the world. Unloading the scene
    // and detaching first keeps the engine from still being tied to it then.
    w.engine.UnloadAll();
    audio.Detach();
}
