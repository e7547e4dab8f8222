#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/loot/Loot.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPools.h"
#include "platform/core/Scene.h"
#include "platform/data/SceneLoader.h"
#include "platform/storage/TempDir.h"

namespace app {

// Every scene as the game loads it holds, from its load on, room in the coin pool for all the
// loot its units can drop; every unit dying at once, with all of it lying out together and every
// wreck burning, builds nothing in play, coins or anything else.
TEST(LevelPools, EveryUnitDyingAtOnceFindsWhatItLeavesMade) {
    int scenes = 0;
    {
        platform::testing::TempDir dir;
        Options o;
        o.headless = true;
        o.dataDir = dir.Path().string();
        GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.Init(error)) << error;
        scenes = game.loader().SceneCount();
    }
    int withLoot = 0;
    for (int scene = 1; scene < scenes; ++scene) {
        platform::testing::TempDir dir;
        Options o;
        o.headless = true;
        o.scene = scene;
        o.dataDir = dir.Path().string();
        o.offline = true;
        GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.Init(error)) << error;
        platform::Scene& s = *game.engine().GetActiveScene();
        std::vector<game::BaseBotAI*> bots;
        for (const auto& root : s.Roots()) root->GetComponentsInChildren(bots);
        int loot = 0;
        for (game::BaseBotAI* bot : bots)
            if (bot->gameObject()->activeInHierarchy() && bot->Data().loot == game::Loot::POOL_NAME)
                loot += bot->Data().lootCount;
        if (loot == 0) continue;
        ++withLoot;
        const std::string name = s.name();
        ASSERT_TRUE(s.pools().Has(game::Loot::POOL_NAME)) << name;
        EXPECT_GE(s.pools().CountAll(game::Loot::POOL_NAME), loot) << name;
        game.engine().Tick(1.0f / 60);
        for (game::BaseBotAI* bot : bots)
            if (bot->gameObject()->activeInHierarchy()) bot->GetDamage(1 << 30);
        // Coins come out a tenth of a second apart, ten at most a unit.
        for (int frame = 0; frame < 90; ++frame) game.engine().Tick(1.0f / 60);
        EXPECT_EQ(s.pools().GrownInPlay(game::Loot::POOL_NAME), 0) << name << ": " << loot;
        EXPECT_EQ(s.pools().GrownInPlay(), 0) << name;
    }
    EXPECT_GE(withLoot, 4);
}

}  // namespace app
