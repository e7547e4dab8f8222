#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/base/UnitPosition.h"
#include "game/combat/EntityType.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/GameObject.h"
#include "platform/storage/TempDir.h"

namespace {

// Distance on the ground from `p` to the segment a-b.
float ToSegment(platform::Vector3 p, platform::Vector3 a, platform::Vector3 b) {
    p.y = a.y = b.y = 0;
    const platform::Vector3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0;
    return glm::length(p - (a + ab * t));
}

// A level scene loaded headless on a fresh data folder, one frame in, as it stands at its start.
struct LoadedScene {
    explicit LoadedScene(int scene) {
        app::Options o;
        o.headless = true;
        o.dataDir = tmp.Path().string();
        o.scene = scene;
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        EXPECT_TRUE(game->Init(error)) << error;
        game->Frame();
        if (platform::GameObject* tank = game->engine().FindObject("Tank"))
            start = tank->transform().position();
        else
            ADD_FAILURE() << "no tank";
    }
    platform::Engine& engine() { return game->engine(); }

    platform::testing::TempDir tmp;
    std::unique_ptr<app::GameApp> game;
    platform::Vector3 start{0, 0, 0};  // the tank's
};

}  // namespace

// Every parking place of every level lies clear of the tank's straight drives from its start to
// the pads it uses (the heal pad, the upgrade pad, the battle pad, each barrack's build place
// and upgrade area): half the hull's width (1.2) and a soldier's radius (0.5) apart at least.
TEST(ParkingLayout, ParkedUnitsStandClearOfTheTanksDrivesToItsPads) {
    for (int scene : {2, 3, 4, 5, 6}) {
        SCOPED_TRACE(scene);
        LoadedScene level(scene);
        platform::Engine& e = level.engine();
        const platform::Vector3 start = level.start;
        std::vector<platform::Vector3> pads;
        for (const char* name :
             {"HealArea", "UpgradeArea", "BattlePad", "Rifleman", "Rifleman/Building/UpgradeArea",
              "Rocketeers", "Rocketeers/Building/UpgradeArea"})
            if (platform::GameObject* pad = e.FindObject(name))
                pads.push_back(pad->transform().position());
        ASSERT_GE(pads.size(), 5u);
        int places = 0;
        for (const char* barrack : {"Rifleman", "Rocketeers"}) {
            platform::GameObject* root = e.FindObject(barrack);
            ASSERT_TRUE(root);
            std::vector<game::UnitPosition*> markers;
            root->GetComponentsInChildren(markers, true);
            for (game::UnitPosition* m : markers) {
                ++places;
                for (const platform::Vector3& pad : pads)
                    EXPECT_GE(ToSegment(m->transform()->position(), start, pad), 1.7f)
                        << barrack << " place " << m->gameObject()->name << " on the drive to ("
                        << pad.x << ", " << pad.z << ")";
            }
        }
        EXPECT_GE(places, 9);
    }
}

// The army pad waits at the back of the base, where a player comes once a barrack stands, and
// not on the way to the fight, where a new player would send a one-unit army by driving on:
// it lies behind the tank's start (the enemies are ahead), clear of the straight drive from
// the start to every enemy by its half diagonal and half the hull's width, and near a barrack.
TEST(ParkingLayout, TheArmyPadLiesAtTheBackOfTheBaseOffTheDrivesToTheEnemies) {
    constexpr float kPadHalfDiagonal = 4.25f;  // of its 6 by 6 area
    constexpr float kHalfHull = 1.2f;
    for (int scene : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(scene);
        LoadedScene level(scene);
        platform::Engine& e = level.engine();
        platform::GameObject* pad = e.FindObject("BattlePad");
        ASSERT_TRUE(pad);
        const platform::Vector3 start = level.start;
        const platform::Vector3 at = pad->transform().position();
        EXPECT_LT(at.z, start.z - kPadHalfDiagonal) << "the pad is not behind the start";

        std::vector<game::BaseBotAI*> bots;
        for (const auto& root : e.GetActiveScene()->Roots())
            root->GetComponentsInChildren(bots, true);
        int enemies = 0;
        for (game::BaseBotAI* b : bots) {
            if (b->entityType() != game::EntityType::Enemy) continue;
            ++enemies;
            const platform::Vector3 enemy = b->transform()->position();
            EXPECT_GE(ToSegment(at, start, enemy), kPadHalfDiagonal + kHalfHull)
                << "the drive to " << b->gameObject()->name << " at (" << enemy.x << ", " << enemy.z
                << ") crosses the pad";
        }
        EXPECT_GT(enemies, 0);

        float barrack = 1e9f;
        for (const char* name : {"Rifleman", "Rocketeers"})
            if (platform::GameObject* b = e.FindObject(name))
                barrack = std::min(barrack, glm::length(b->transform().position() - at));
        EXPECT_LE(barrack, 20.0f) << "the pad is far from every barrack";
    }
}
