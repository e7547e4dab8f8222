#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/Timer.h"
#include "game/player/GunHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/TouchInput.h"
#include "game/units/BaseBotAI.h"
#include "game/units/EnemyGroup.h"
#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"
#include "platform/ui/Button.h"

using namespace game;
using platform::Vector3;

namespace {

// The combat scene (build index 7) played headless as the executable plays it, with the test
// steering the joystick the way a script would.
class Combat : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(dir / "prefs.json")
            << R"({"GDPR Accept": 1, "rate_us": 1})";
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = 7;
        game = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(game->Init(error)) << error;
        Frames(2);
        tank = PlayerController::Instance();
        stick = TouchInput::Instance()->Joystick();
        ASSERT_TRUE(tank && stick);
    }
    void TearDown() override { game.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame();
    }
    Vector3 TankAt() const { return tank->transform()->position(); }
    // Drives straight at `goal` until within `near` units (or the time runs out).
    void DriveTo(const Vector3& goal, float near, float seconds = 20) {
        for (int i = 0; i < int(seconds * 60); ++i) {
            Vector3 d = goal - TankAt();
            d.y = 0;
            if (glm::length(d) <= near) break;
            d = glm::normalize(d);
            stick->Drag({d.x, d.z});
            Frames(1);
        }
        stick->Release();
        Frames(1);
    }
    bool Cleared(EnemyGroup* g) const { return g->EnemyCount() == 0; }
    // Living members whose model is drawn, and the living members.
    static std::pair<int, int> Shown(EnemyGroup* g) {
        int shown = 0, alive = 0;
        for (BaseBotAI* b : g->enemies) {
            if (b->States() == CharacterStates::Die) continue;
            ++alive;
            shown += b->mesh->activeInHierarchy() ? 1 : 0;
        }
        return {shown, alive};
    }
    float TankDistance(EnemyGroup* g) const {
        return platform::Distance(TankAt(), g->transform()->position());
    }
    // What the player sees of every group still standing: all of its members within the
    // group's distance of the tank, none beyond it (after one full visibility cycle).
    void ExpectGroupsShownOnlyNearTheTank(const std::vector<EnemyGroup*>& groups) {
        Frames(12);
        for (EnemyGroup* g : groups) {
            auto [shown, alive] = Shown(g);
            if (alive == 0) continue;
            SCOPED_TRACE(g->gameObject()->name);
            if (TankDistance(g) <= EnemyGroup::kShowDistance - 2)
                EXPECT_EQ(shown, alive) << "at " << TankDistance(g);
            else if (TankDistance(g) > EnemyGroup::kShowDistance + 2)
                EXPECT_EQ(shown, 0) << "at " << TankDistance(g);
        }
    }
    void FightUntilCleared(EnemyGroup* g, float seconds = 30) {
        for (int i = 0; i < int(seconds * 60) && !Cleared(g); ++i) Frames(1);
    }
    EnemyGroup* Group(const char* name) {
        return game->engine().FindObject(name)->GetComponent<EnemyGroup>();
    }
    int Events(const std::string& needle) {
        std::ifstream in(dir / "analytics.jsonl");
        std::stringstream ss;
        ss << in.rdbuf();
        std::string all = ss.str();
        int n = 0;
        for (size_t at = all.find(needle); at != std::string::npos; at = all.find(needle, at + 1))
            ++n;
        return n;
    }

    platform::testing::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
    std::unique_ptr<app::GameApp> game;
    PlayerController* tank = nullptr;
    platform::Joystick* stick = nullptr;
};

}  // namespace

TEST_F(Combat, TheTankClearsEveryGroupCollectsTheLootAndWins) {
    platform::LogCapture log;
    // Every bot's loot, counted before anything dies.
    int lootDropped = 0;
    std::vector<BaseBotAI*> bots;
    for (const char* g : {"GroupSoldiers", "GroupVehicles", "GroupTower", "GroupHeavy"})
        game->engine().FindObject(g)->GetComponentsInChildren(bots);
    for (BaseBotAI* b : bots) lootDropped += b->Data().lootCount;
    ASSERT_GT(lootDropped, 0);

    struct Stage {
        const char* group;
        Vector3 at;
        float approach;  // how close the tank drives before it stops to fight
    };
    // The last group is fought from close by: once the level is won the tank stands still, so
    // its coins must land within reach of the collection area.
    const Stage stages[] = {{"GroupSoldiers", {0, 0, -10}, 18},
                            {"GroupVehicles", {0, 0, 25}, 18},
                            {"GroupTower", {0, 0, 60}, 18},
                            {"GroupHeavy", {0, 0, 100}, 3}};
    std::vector<EnemyGroup*> all;
    for (const Stage& s : stages) all.push_back(Group(s.group));
    // From the start: the near groups are drawn, the far ones are not.
    ExpectGroupsShownOnlyNearTheTank(all);
    ASSERT_EQ(Shown(Group("GroupSoldiers")).first, 3);
    ASSERT_EQ(Shown(Group("GroupHeavy")).first, 0);
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.group);
        EnemyGroup* g = Group(s.group);
        DriveTo(s.at, s.approach);
        ExpectGroupsShownOnlyNearTheTank(all);
        EXPECT_EQ(Shown(g).first, Shown(g).second);
        FightUntilCleared(g);
        ASSERT_TRUE(Cleared(g)) << "tank health " << tank->HealthPoints() << " at z " << TankAt().z
                                << ", state " << int(GameStateHandler::Instance()->gameState());
        // Over the wreckage, past every fallen member: the coins fly to the tank.
        for (BaseBotAI* b : bots)
            if (b->transform()->IsChildOf(&g->gameObject()->transform())) {
                DriveTo(b->transform()->position(), 1.5f, 10);
                Frames(60 * 2);
            }
        Frames(60 * 3);
        if (tank->HealthPoints() < tank->Data().healthPoint * 9 / 10) {
            DriveTo({0, 0, -60}, 1, 30);  // home to heal
            Frames(30);
        }
    }
    Frames(60 * 3);
    EXPECT_EQ(log.Count("All Enemy Dead !"), 1);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Win);
    EXPECT_EQ(Events("\"level_finish\""), 1);
    EXPECT_EQ(Events("\"result\":\"win\""), 1);
    EXPECT_EQ(game->prefs().GetInt("Coins", 0), lootDropped);
    EXPECT_EQ(CoinWallet::Instance()->Coins(), lootDropped);
}

TEST_F(Combat, DeathOffersABonusLifeTheAdHealsAndTheSecondDeathLoses) {
    // Park in the rocket launcher's and the sniper's reach, guns silent, and stay there.
    tank->GetComponentInChildren<GunHandler>()->SetEnabled(false);
    DriveTo({0, 0, 75}, 1, 30);
    for (int i = 0; i < 60 * 120 && GameStateHandler::Instance()->gameState() != GameState::Lose;
         ++i)
        Frames(1);
    ASSERT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::BonusLife);
    EXPECT_EQ(Events("\"level_finish\""), 0);

    // Take the rewarded ad: it plays 3 s, then the tank is healed and the timer starts again.
    auto* ad = game->engine()
                   .FindObject("Level/Canvas/Windows/BonusLifeWindow/AdButton")
                   ->GetComponent<platform::Button>();
    ASSERT_TRUE(ad->Click());
    for (int i = 0; i < 60 * 5 && GameStateHandler::Instance()->gameState() != GameState::Game; ++i)
        Frames(1);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);
    EXPECT_GT(tank->HealthPoints(), tank->Data().healthPoint - 30);  // full, less this frame's hits
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Game);
    auto* timer = game->engine().FindObject("Level/Services")->GetComponent<Timer>();
    EXPECT_GE(timer->currentTime, timer->time - 1);

    // Still parked there: the second death ends the level.
    for (int i = 0; i < 60 * 120 && GameStateHandler::Instance()->gameState() != GameState::Lose;
         ++i)
        Frames(1);
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Lose);
    EXPECT_EQ(Events("\"result\":\"lose\""), 1);
    EXPECT_EQ(Game_UI::Instance()->windowType, WindowType::Lose);
}
