#include <gtest/gtest.h>

#include "game/effects/RagdollController.h"
#include "game/flow/GameStatistic.h"
#include "game/units/BaseWeapon.h"
#include "game/units/Helicopter.h"
#include "game/units/MLRS.h"
#include "game/units/SniperTank.h"
#include "game/units/StickmanUnit.h"
#include "game/units/TriggerArea.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// The level's flow, ground, and the pools the unit kinds take from; the real unit prefabs.
class Kinds : public ::testing::Test {
protected:
    void SetUp() override {
        w.LoadPrefab("prefabs/level_flow.json");
        w.Ground(200);
        const std::pair<const char*, const char*> pools[] = {
            {"Loot", "prefabs/loot/loot.json"},
            {"Death Poof", "prefabs/effects/death_poof.json"},
            {"Blood Splatter", "prefabs/effects/blood_splatter.json"},
            {"Vehicle Dead", "prefabs/effects/vehicle_dead.json"},
            {"Automat Projectile", "prefabs/projectiles/automat_bullet.json"},
            {"Tank Shell", "prefabs/projectiles/tank_shell.json"},
            {"Rocket", "prefabs/projectiles/rocket.json"},
            {"Bullet Hit", "prefabs/projectiles/bullet_hit.json"},
            {"Shell Hit", "prefabs/projectiles/shell_hit.json"},
            {"Rocket Hit", "prefabs/projectiles/rocket_hit.json"}};
        // The factory keeps the fixture pointer and its own copy of the path, so the pool can call
        // it again long after this loop has ended.
        for (auto [name, prefab] : pools)
            w.scene().pools().Declare(
                name,
                [this, prefab = std::string(prefab)] { return w.loader.InstantiatePrefab(prefab); },
                2);
    }
    // The prefab is loaded first and moved afterwards, so tests run some frames before they expect
    // the unit to have sensed anything from its new place. The result is null if the prefab has no
    // T; callers use it unchecked.
    template <class T>
    T* Unit(const char* prefab, const Vector3& at) {
        GameObject* o = w.LoadPrefab(prefab);
        o->transform().SetPosition(at);
        return o->GetComponent<T>();
    }
    // A friendly soldier serves as prey for the enemy units. Moving it later is how a test changes
    // what they see.
    BaseRangeAI* Target(const Vector3& at) {
        return Unit<BaseRangeAI>("prefabs/units/soldier_friend.json", at);
    }
    // Objects in use are all those made minus those resting in the pool: with 2 made and 1
    // inactive, 1 loot lies in the level.
    int ActiveLoot() {
        return w.scene().pools().CountAll("Loot") - w.scene().pools().CountInactive("Loot");
    }

    CombatWorld w;
};

}  // namespace

// Covers an ordinary death: the body stays for about three seconds, then turns off and leaves one
// puff.
TEST_F(Kinds, AKilledSoldierIsCountedOnceAndPuffsWhereItsRagdollLies) {
    auto* s = Unit<StickmanUnit>("prefabs/units/soldier_enemy.json", {0, 0, 0});
    w.Frames(3);
    s->GetDamage(1000);
    // The second hit lands on a soldier that is already dead and must not raise the counter to 2.
    s->GetDamage(1000);
    EXPECT_EQ(GameStatistic::Instance()->stickmanDied, 1);
    // This wait and the later 0.2 s bracket the removal: still there at 2.9 s, gone by 3.1 s.
    w.Seconds(2.9f);
    EXPECT_TRUE(s->gameObject()->activeSelf());
    const Transform* hips =
        s->gameObject()->Find("Ragdoll")->GetComponent<RagdollController>()->mainRb->transform();
    // The position is copied while the soldier is still active, to compare with the puff
    // afterwards.
    Vector3 body = hips->position();
    w.Seconds(0.2f);
    EXPECT_FALSE(s->gameObject()->activeSelf());
    int puffs =
        w.scene().pools().CountAll("Death Poof") - w.scene().pools().CountInactive("Death Poof");
    EXPECT_EQ(puffs, 1);
    // The puff stands where the ragdoll's main body lies, not where the soldier stood.
    GameObject* puff = nullptr;
    // The pool is called "Death Poof" but its objects "DeathPoof". The active check passes over
    // copies that are resting in the pool.
    for (const auto& r : w.scene().Roots())
        if (r->name == "DeathPoof" && r->activeSelf()) puff = r.get();
    ASSERT_NE(puff, nullptr);
    // The half unit of slack allows for the body still sliding during the last 0.2 s.
    EXPECT_LT(Distance(puff->transform().position(), body), 0.5f);
}

// Run over, a soldier goes at once, yet pays all its loot (6 coins for the game's soldier) and
// its death is heard: the sound plays apart from the body switched off in the same call.
TEST_F(Kinds, ASmashedSoldierGoesAtOnceWithAllItsLootAndItsDeathSound) {
    w.scene().pools().Declare(
        "Hit Sound",
        [this] { return w.loader.InstantiatePrefab("prefabs/effects/hit_sound.json"); }, 1);
    auto* s = Unit<StickmanUnit>("prefabs/units/soldier_enemy.json", {0, 0, 0});
    w.Frames(3);
    ASSERT_EQ(s->Data().lootCount, 6);
    s->GetSmash();
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_EQ(
        w.scene().pools().CountAll("Hit Sound") - w.scene().pools().CountInactive("Hit Sound"), 1);
    w.Seconds(1);
    EXPECT_EQ(ActiveLoot(), 6);
    EXPECT_EQ(GameStatistic::Instance()->stickmanDied, 1);
    s->GetSmash();  // what is gone pays nothing twice
    EXPECT_EQ(ActiveLoot(), 6);
    EXPECT_EQ(GameStatistic::Instance()->stickmanDied, 1);
}

// Shot down, the whole helicopter comes down: the hull lands on the ground below it within a
// few seconds (from 6 units up: about 1.1 s) and stays there, its rotor and tail beside it.
TEST_F(Kinds, AShotDownHelicopterFallsToTheGround) {
    auto* h = Unit<Helicopter>("prefabs/units/helicopter_enemy.json", {0, 6, 0});
    w.Frames(3);
    ASSERT_NEAR(h->transform()->position().y, 6, 0.01f);
    h->GetDamage(100000);
    w.Seconds(0.5f);
    const float midway = h->transform()->position().y;
    EXPECT_LT(midway, 6);
    EXPECT_GT(midway, 0);
    w.Seconds(4.5f);
    EXPECT_NEAR(h->transform()->position().y, 0, 0.01f);
    for (platform::Rigidbody* piece : h->rbs) {
        ASSERT_TRUE(piece);
        EXPECT_LT(piece->transform()->position().y, 3) << piece->gameObject()->name;
    }
}

// With the blast exactly on the soldier there is no offset to take a direction from. The push must
// then fall back to straight up at 45, with no sideways part; a NaN from normalising a zero vector
// would fail these checks too.
TEST_F(Kinds, ASoldierAtTheBlastsCentreFliesStraightUp) {
    auto* s = Unit<StickmanUnit>("prefabs/units/soldier_enemy.json", {0, 0, 0});
    w.Frames(3);
    auto* rag = s->gameObject()->Find("Ragdoll")->GetComponent<RagdollController>();
    // The push is read from the ragdoll's main body, so the ragdoll is switched on and given two
    // frames first.
    rag->ActivateRagdoll(true);
    w.Frames(2);
    GameObject* blast = w.Make("Blast");
    blast->transform().SetPosition(s->transform()->position());
    s->PushFromExplosion(blast);
    Vector3 v = rag->mainRb->velocity();
    EXPECT_NEAR(v.x, 0, 1e-3);
    EXPECT_NEAR(v.y, 45, 1e-3);
    EXPECT_NEAR(v.z, 0, 1e-3);
}

TEST_F(Kinds, TheRocketLauncherMarksOnceThenCoolsDown) {
    auto* mlrs = Unit<MLRS>("prefabs/units/mlrs_enemy.json", {0, 0, 0});
    BaseRangeAI* target = Target({0, 0, 20});
    w.Frames(3);
    mlrs->GetComponent<Animator>()->SetEnabled(false);  // the test plays the animation's events
    // The capture has to exist before the call whose message it should hold.
    platform::LogCapture log;
    mlrs->GetEnemyPosition();
    ASSERT_TRUE(mlrs->IsHasTarget());
    EXPECT_TRUE(log.Contains("Change Pos "));
    EXPECT_TRUE(mlrs->attackCanvas->activeSelf());
    EXPECT_EQ(mlrs->attackCanvas->Parent(), nullptr);  // laid on the ground, left behind
    EXPECT_NEAR(mlrs->attackCanvas->transform().position().y, 0.5f, 1e-4);
    // The marker is scaled to a tenth of offsetRadius, equally on all three axes.
    float r = mlrs->Data().offsetRadius / 10;
    EXPECT_EQ(mlrs->attackArea->transform().localScale(), Vector3(r, r, r));
    // Asked again while marked: the cooldown starts instead.
    mlrs->GetEnemyPosition();
    EXPECT_EQ(mlrs->States(), CharacterStates::Cooldown);
    // Just past the cooldown the old mark is dropped, but the target still stands 20 units away,
    // so the launcher goes back to Attack and not to Idle.
    w.Seconds(mlrs->Data().cooldownTime + 0.1f);
    EXPECT_FALSE(mlrs->IsHasTarget());
    EXPECT_EQ(mlrs->States(), CharacterStates::Attack);  // something is still in its sphere
    (void)target;
}

// Destroyed between marking its circle and firing into it, a launcher takes its marker with it.
TEST_F(Kinds, ARocketLauncherKilledBeforeItsVolleyLeavesNoMarker) {
    auto* mlrs = Unit<MLRS>("prefabs/units/mlrs_enemy.json", {0, 0, 0});
    Target({0, 0, 20});
    w.Frames(3);
    mlrs->GetComponent<Animator>()->SetEnabled(false);  // the test plays the animation's events
    mlrs->GetEnemyPosition();
    ASSERT_TRUE(mlrs->attackCanvas->activeSelf());
    mlrs->GetDamage(100000);
    ASSERT_EQ(mlrs->States(), CharacterStates::Die);
    EXPECT_FALSE(mlrs->attackCanvas->activeSelf());
    w.Seconds(3);
    EXPECT_FALSE(mlrs->attackCanvas->activeSelf());
}

// A group far from every friendly unit hides its members' models: nothing of an enemy is
// drawn then, its weapon included, and everything comes back when it is shown.
TEST_F(Kinds, AHiddenEnemyDrawsNothing) {
    for (const char* prefab :
         {"prefabs/units/soldier_enemy.json", "prefabs/units/vehicle_enemy.json",
          "prefabs/units/helicopter_enemy.json", "prefabs/units/mlrs_enemy.json",
          "prefabs/units/sniper_enemy.json"}) {
        SCOPED_TRACE(prefab);
        auto* bot = Unit<BaseRangeAI>(prefab, {0, 0, 0});
        w.Frames(2);
        std::vector<MeshRenderer*> renderers;
        bot->gameObject()->GetComponentsInChildren(renderers, true);
        auto drawn = [&] {
            int n = 0;
            for (MeshRenderer* r : renderers)
                if (r->enabled() && r->gameObject()->activeInHierarchy()) ++n;
            return n;
        };
        const int shown = drawn();
        EXPECT_GT(shown, 0);
        bot->SetMesh(false);
        EXPECT_EQ(drawn(), 0);
        bot->SetMesh(true);
        EXPECT_EQ(drawn(), shown);
        bot->gameObject()->SetActive(false);
    }
}

TEST_F(Kinds, TheSnipersAimFreezeShotCooldownCycle) {
    auto* sniper = Unit<SniperTank>("prefabs/units/sniper_enemy.json", {0, 0, 0});
    BaseRangeAI* target = Target({0, 0, 15});
    w.Frames(3);
    ASSERT_EQ(sniper->States(), CharacterStates::AimOnTarget);
    EXPECT_TRUE(sniper->lineRenderer->enabled());
    const BotData& d = sniper->Data();
    // This wait stops 0.1 s short of the aim's end and the next one crosses it, which puts the
    // clock about 0.1 s into the freeze.
    w.Seconds(d.aimTime - 0.1f);
    // The target moves during the freeze: the shot goes where it was when the aim ended.
    w.Seconds(0.2f);
    // A copy of the locked point, taken before the target steps 3 units aside. It must still match
    // after the shot.
    Vector3 aimed = sniper->TargetPos();
    target->transform()->SetPosition({3, 0, 15});
    // The freeze was already 0.1 s old, so waiting its full length ends just after the shot, early
    // in the cooldown.
    w.Seconds(d.freezeTime);
    EXPECT_EQ(sniper->States(), CharacterStates::Cooldown);
    EXPECT_FALSE(sniper->lineRenderer->enabled());
    EXPECT_EQ(sniper->TargetPos(), aimed);
    w.Seconds(d.cooldownTime + 0.1f);
    EXPECT_NE(sniper->States(), CharacterStates::Cooldown);
}

TEST_F(Kinds, ASniperWhoseTargetLeavesReturnsToIdleWithoutFiring) {
    auto* sniper = Unit<SniperTank>("prefabs/units/sniper_enemy.json", {0, 0, 0});
    BaseRangeAI* target = Target({0, 0, 15});
    w.Frames(3);
    ASSERT_EQ(sniper->States(), CharacterStates::AimOnTarget);
    // At 80 units the target is out of the sphere, and the few frames that follow are enough for
    // the sniper to notice.
    target->transform()->SetPosition({0, 0, 80});
    w.Frames(4);
    EXPECT_EQ(sniper->States(), CharacterStates::Idle);
    EXPECT_FALSE(sniper->lineRenderer->enabled());
    // No shell was fired if all the shells made are still resting in the pool.
    EXPECT_EQ(w.scene().pools().CountInactive("Tank Shell"),
              w.scene().pools().CountAll("Tank Shell"));
}

TEST_F(Kinds, ASniperDestroyedDuringItsFreezeDoesNotFire) {
    auto* sniper = Unit<SniperTank>("prefabs/units/sniper_enemy.json", {0, 0, 0});
    Target({0, 0, 15});
    w.Frames(3);
    // Past the aim but inside the freeze, when the shot is already due.
    w.Seconds(sniper->Data().aimTime + 0.1f);
    sniper->GetDamage(100000);
    // Waits beyond the moment of the planned shot, so a shell fired after death would show in the
    // pool count.
    w.Seconds(sniper->Data().freezeTime + 0.2f);
    EXPECT_EQ(sniper->States(), CharacterStates::Die);
    EXPECT_EQ(w.scene().pools().CountInactive("Tank Shell"),
              w.scene().pools().CountAll("Tank Shell"));
    EXPECT_EQ(GameStatistic::Instance()->vehicleDied, 1);
}

// A group hides a far-away bot by its model: every piece the player would see goes with it (no
// turret or rotor left floating), while the weapon keeps running.
TEST_F(Kinds, AHiddenVehicleHidesEveryDrawnPartAndKeepsItsWeapon) {
    const char* prefabs[] = {"prefabs/units/vehicle_enemy.json",
                             "prefabs/units/helicopter_enemy.json", "prefabs/units/mlrs_enemy.json",
                             "prefabs/units/sniper_enemy.json"};
    float x = 0;
    for (const char* prefab : prefabs) {
        SCOPED_TRACE(prefab);
        auto* bot = Unit<BaseBotAI>(prefab, {x += 20, 0, 40});
        w.Frames(2);
        auto isModelPart = [&](MeshRenderer* r) {
            // The launcher's target marker is not part of the model.
            return r->gameObject()->name != "Area";
        };
        // Counts the model's renderers afresh on each call. Only the total from the first call,
        // made while everything is shown, serves as the measure; later calls are compared by their
        // shown number alone.
        auto countDrawn = [&] {
            std::vector<MeshRenderer*> renderers;
            bot->gameObject()->GetComponentsInChildren(renderers);
            int shown = 0, model = 0;
            for (MeshRenderer* r : renderers) {
                if (!isModelPart(r)) continue;
                ++model;
                if (r->isActiveAndEnabled()) ++shown;
            }
            return std::pair{shown, model};
        };
        auto [shownBefore, parts] = countDrawn();
        // With a single part the test could not tell hiding the hull from hiding the whole model.
        ASSERT_GT(parts, 1);
        EXPECT_EQ(shownBefore, parts);
        bot->SetMesh(false);
        EXPECT_EQ(countDrawn().first, 0);
        // A bot without a BaseWeapon among its children skips this check.
        if (auto* weapon = bot->gameObject()->GetComponentInChildren<BaseWeapon>(true))
            EXPECT_TRUE(weapon->isActiveAndEnabled());
        bot->SetMesh(true);
        EXPECT_EQ(countDrawn().first, parts);
    }
}
