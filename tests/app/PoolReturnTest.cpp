#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "game/combat/Projectile.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPools.h"
#include "platform/core/Scene.h"
#include "platform/storage/TempDir.h"

namespace app {

namespace {

// How a pool's object is used in play, and so by which path it has to come home.
enum class Use {
    Effect,   // plays where it is taken and goes back when it has played
    Shot,     // flies to a point; back when it lands, as is what its launch and landing set off
    Soldier,  // an army unit: back some seconds after it dies
    SetOff,   // taken only for another's use (a landing's sound): it comes with the shots
};
struct PoolUse {
    const char* pool;
    Use use;
};
// Every pool of the level sets but the coins, which come home when collected or at the level's
// end (the coin tests show both).
const PoolUse kUses[] = {
    {"Tank Shell", Use::Shot},       {"Automat Projectile", Use::Shot},
    {"Rocket", Use::Shot},           {"Shell Hit", Use::Effect},
    {"Bullet Hit", Use::Effect},     {"Rocket Hit", Use::Effect},
    {"Blood Splatter", Use::Effect}, {"Vehicle Dead", Use::Effect},
    {"Death Poof", Use::Effect},     {"Hit Effect", Use::Effect},
    {"Hit Sound", Use::SetOff},      {"Shell Flash", Use::Effect},
    {"Bullet Flash", Use::Effect},   {"Rocket Flash", Use::Effect},
    {"Rifleman", Use::Soldier},      {"Rocketeer", Use::Soldier},
};
constexpr const char* kCoins = "Loot";

int Out(const platform::ObjectPools& pools, const std::string& name) {
    return pools.CountAll(name) - pools.CountInactive(name);
}

}  // namespace

// Each pool of the hardest level, used the way play uses it, gets every object back by itself:
// one that stays out is taken anew at each use, and the pool runs dry as the level goes on.
TEST(PoolReturns, EveryPooledObjectComesBackByTheWayPlayUsesIt) {
    // A pool added to the sets without a way home listed here fails first.
    const std::filesystem::path pools =
        std::filesystem::path(GameApp::DefaultAssetsDir()) / "data" / "pools";
    std::set<std::string> listed;
    for (const PoolUse& u : kUses) listed.insert(u.pool);
    for (const char* file : {"level_pools.json", "army_pools.json"}) {
        std::ifstream in(pools / file);
        ASSERT_TRUE(in) << file;
        for (const auto& p : nlohmann::json::parse(in)["pools"]) {
            const std::string name = p["name"];
            if (name != kCoins) EXPECT_TRUE(listed.count(name)) << name << " of " << file;
        }
    }

    platform::testing::TempDir dir;
    Options o;
    o.headless = true;
    o.scene = 5;
    o.dataDir = dir.Path().string();
    o.offline = true;
    GameApp game(o);
    std::string error;
    ASSERT_TRUE(game.Init(error)) << error;
    platform::Engine& engine = game.engine();
    platform::Scene& scene = *engine.GetActiveScene();
    engine.Tick(1.0f / 60);
    auto* tank = engine.FindObjectOfType<game::PlayerController>();
    ASSERT_NE(tank, nullptr);
    const platform::Vector3 at = tank->transform()->position() + platform::Vector3(0, 0, -6);
    // Shots leave from high above the tank and land beside it, hurting nobody on the way.
    platform::GameObject* muzzle = scene.AddRoot(std::make_unique<platform::GameObject>("Muzzle"));
    muzzle->transform().SetPosition(at + platform::Vector3(0, 20, 0));

    for (const PoolUse& u : kUses) ASSERT_EQ(Out(scene.pools(), u.pool), 0) << u.pool;
    for (const PoolUse& u : kUses) {
        SCOPED_TRACE(u.pool);
        ASSERT_TRUE(scene.pools().Has(u.pool));
        const std::string pool = u.pool;
        switch (u.use) {
            case Use::Effect:
                ASSERT_NE(engine.TakeFromPool(pool, at), nullptr);
                break;
            case Use::Shot: {
                auto* shot = game::Projectile::TakeShot(pool, muzzle->transform(), *muzzle);
                ASSERT_NE(shot, nullptr);
                shot->SetupProjectile(at + platform::Vector3(4, 0, 0), game::EntityType::Enemy,
                                      pool, 1);
                break;
            }
            case Use::Soldier: {
                auto* soldier = engine.TakeFromPool<game::BaseBotAI>(pool, at);
                ASSERT_NE(soldier, nullptr);
                soldier->homePool = pool;
                soldier->Revive();
                engine.Tick(1.0f / 60);
                soldier->GetDamage(1 << 30);
                break;
            }
            case Use::SetOff:
                continue;
        }
        EXPECT_GT(Out(scene.pools(), u.pool), 0);
    }
    // Long enough for the longest of them: a wreck's fire burns about eight seconds.
    for (int frame = 0; frame < 15 * 60; ++frame) engine.Tick(1.0f / 60);
    for (const PoolUse& u : kUses) {
        EXPECT_GT(scene.pools().HighWater(u.pool), 0) << u.pool;
        EXPECT_EQ(Out(scene.pools(), u.pool), 0) << u.pool;
    }
    EXPECT_EQ(scene.pools().GrownInPlay(), 0);
}

}  // namespace app
