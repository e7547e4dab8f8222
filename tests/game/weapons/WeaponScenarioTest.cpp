/*
 * Plays out a whole fight between the tank prefab and one soldier with a rifle, using the real
 * prefabs and the game's projectile pools. Frames run until the soldier dies; the test then checks
 * that both sides did damage, that the projectiles returned to their pools and that loot was
 * dropped.
 */
#include <gtest/gtest.h>

#include "game/player/PlayerController.h"
#include "game/player/TowerRotater.h"
#include "game/units/BaseBotAI.h"
#include "game/weapons/WeaponWorld.h"

using namespace game;
using namespace platform;
using testing_support::WeaponWorld;

TEST(WeaponScenario, TheTankKillsAnArmedEnemySoldierWithItsGuns) {
    WeaponWorld w;
    w.GamePools();
    GameObject* tank = w.LoadPrefab("prefabs/tank.json");
    tank->transform().SetPosition({0, 0.8f, 0});
    auto tree = w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
    // The rifle is attached before the tree joins the scene, so the soldier enters it already
    // armed.
    tree->Find("Body/Gun")->AddChild(w.loader.InstantiatePrefab("prefabs/weapons/rifle.json"));
    tree->transform().SetPosition({6, 0, 14});
    auto* soldier = w.scene().AddRoot(std::move(tree))->GetComponent<BaseRangeAI>();
    auto* turret = tank->Find("Hull/Turret")->GetComponent<TowerRotater>();
    PlayerController* player = PlayerController::Instance();
    const int fullHealth = player->HealthPoints();

    int shells = 0, bullets = 0;
    // The limit of 900 frames turns a fight that does not end into a failed assertion below
    // instead of an endless loop.
    for (int frame = 0; frame < 60 * 15 && soldier->States() != CharacterStates::Die; ++frame) {
        w.Frames(1);
        // CountAll includes projectiles already back in the pool, so a shot that has landed still
        // counts.
        shells = std::max(shells, w.scene().pools().CountAll("Tank Shell"));
        bullets = std::max(bullets, w.scene().pools().CountAll("Automat Projectile"));
    }
    ASSERT_EQ(soldier->States(), CharacterStates::Die);
    EXPECT_TRUE(turret->Targets().empty());
    EXPECT_GT(shells, 0);
    EXPECT_GT(bullets, 0);
    // It fought back before it fell, and every shot of both sides went home after.
    EXPECT_LT(player->HealthPoints(), fullHealth);
    EXPECT_GT(player->HealthPoints(), 0);
    // Projectiles still flying when the soldier dies get this time to finish.
    w.Seconds(3);
    for (const char* pool : {"Tank Shell", "Automat Projectile", "Rocket"}) {
        SCOPED_TRACE(pool);
        EXPECT_EQ(w.InFlight(pool), 0);
    }
    // Its loot lies there, one coin per count in its data.
    EXPECT_EQ(w.InFlight("Loot"), soldier->Data().lootCount);
}
