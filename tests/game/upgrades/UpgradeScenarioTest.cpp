#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "platform/ui/Text.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/player/PlayerController.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/GameObject.h"
#include "platform/data/Reflection.h"
#include "support/ScriptedGame.h"

using namespace game;

namespace {

// The first level, played by a script only.
class UpgradeScenario : public testing_support::ScriptedGame {
protected:
    // The scripts buy with the coins of Space, a development cheat.
    void Start(const std::string& script) { ScriptedGame::Start(2, script, true); }
    std::string Label(const std::string& path) {
        platform::GameObject* o =
            app->engine().FindObject("Level/Canvas/Windows/UpgradeWindow/" + path);
        return o ? o->GetComponent<platform::Text>()->text : "(no " + path + ")";
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool Shown(const char* path) const {
        platform::GameObject* o = app->engine().FindObject(path);
        return o && o->activeInHierarchy();
    }
};

// Two presses of Space pay for everything; the tank turns about and drives back past the heal pad
// onto the upgrade pad; the bars are clicked to their maximum (health and speed twice, damage three
// times), the next tank is bought and the window closed.
constexpr const char* kScript = R"({"events": [
  {"t": 0.2, "key": "Space"},
  {"t": 0.4, "key": "Space"},
  {"t": 0.5, "joystick": [0.0, -1.0]},
  {"t": 2.8, "joystick": null},
  {"t": 4.0, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/HealthBar/Button"},
  {"t": 4.1, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/HealthBar/Button"},
  {"t": 4.2, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/DamageBar/Button"},
  {"t": 4.3, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/DamageBar/Button"},
  {"t": 4.4, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/DamageBar/Button"},
  {"t": 4.5, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/SpeedBar/Button"},
  {"t": 4.6, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/SpeedBar/Button"},
  {"t": 5.0, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/TierPanel/BuyButton"},
  {"t": 5.5, "click": "Level/Canvas/Windows/UpgradeWindow/Panel/CloseButton"}
]})";

}  // namespace

TEST_F(UpgradeScenario, CoinsBuyEveryLevelAndTheNextTankWhichARestartStillShows) {
    Start(kScript);
    RunTo(3.9);
    UpgradePanel* panel = UpgradePanel::Instance();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->IsOpened());
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::OnUpgrade);
    EXPECT_EQ(CoinWallet::Instance()->Coins(), 2000);
    // The window shows the coins and what each next level gives.
    EXPECT_EQ(Label("Panel/Coins/Value"), "2000");
    EXPECT_EQ(Label("Panel/HealthBar/Gain"), "+20 HP");
    EXPECT_EQ(Label("Panel/DamageBar/Gain"), "+5% DAMAGE");
    EXPECT_EQ(Label("Panel/SpeedBar/Gain"), "+1.5% SPEED");
    RunTo(4.05);  // one health level bought
    EXPECT_EQ(Label("Panel/Coins/Value"), std::to_string(CoinWallet::Instance()->Coins()));
    EXPECT_EQ(Label("Panel/HealthBar/Gain"), "+22 HP");

    RunTo(4.9);
    EXPECT_EQ(Label("Panel/HealthBar/Gain"), "");  // at the maximum
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        UpgradeStats s = panel->GetStatsForUI(t);
        EXPECT_EQ(s.level, s.maxLevel);
    }
    EXPECT_EQ(app->prefs().GetInt("maxTier", 1), 2);
    EXPECT_EQ(CoinWallet::Instance()->Coins(), 2000 - 440);
    const int prices[] = {panel->CheckPrise(UpgradeType::Health),
                          panel->CheckPrise(UpgradeType::Damage),
                          panel->CheckPrise(UpgradeType::Speed)};
    EXPECT_EQ(prices[0], 110);
    EXPECT_EQ(prices[1], 121);

    RunTo(5.4);
    EXPECT_EQ(app->prefs().GetInt("currentTier", 1), 2);
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        EXPECT_EQ(panel->GetStatsForUI(t).level, 1);
        EXPECT_EQ(panel->CheckPrise(t), prices[static_cast<int>(t)]);
    }
    EXPECT_TRUE(Shown("Tank/Hull/Tier2"));
    EXPECT_FALSE(Shown("Tank/Hull/Tier1"));
    // The new tank is stronger than the maxed one it replaces, at once: its guns stay, and its
    // health (242) and damage (115 %) grow by a quarter.
    EXPECT_TRUE(Shown("Tank/Hull/Turret/MachineGun"));
    EXPECT_TRUE(Shown("Tank/Hull/Turret/PTRK"));
    EXPECT_EQ(PlayerController::Instance()->HealthPoints(), 302);
    EXPECT_EQ(PlayerController::Instance()->DamagePoint(), 143);

    RunTo(6);
    EXPECT_FALSE(panel->IsOpened());
    EXPECT_EQ(GameStateHandler::Instance()->gameState(), GameState::Game);

    // The game again, on the same data folder.
    Start("");
    RunTo(1);
    panel = UpgradePanel::Instance();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Shown("Tank/Hull/Tier2"));
    EXPECT_FALSE(Shown("Tank/Hull/Tier1"));
    // Damage level 1 of the new tier keeps the guns the first tank's damage levels brought.
    EXPECT_TRUE(Shown("Tank/Hull/Turret/MachineGun"));
    EXPECT_TRUE(Shown("Tank/Hull/Turret/PTRK"));
    for (UpgradeType t : {UpgradeType::Health, UpgradeType::Damage, UpgradeType::Speed}) {
        EXPECT_EQ(panel->GetStatsForUI(t).level, 1);
        EXPECT_EQ(panel->CheckPrise(t), prices[static_cast<int>(t)]);
    }
    PlayerStats saved;
    ASSERT_TRUE(platform::RecordFromJson(Read("Player_Stats.json"), saved));
    EXPECT_EQ(saved.healthPoint, 302);  // 200, +10 % twice, +25 % for the tier
    EXPECT_EQ(saved.damagePoint, 143);  // 100, +5 % three times, +25 % for the tier
    EXPECT_EQ(PlayerController::Instance()->HealthPoints(), saved.healthPoint);
    EXPECT_EQ(PlayerController::Instance()->DamagePoint(), saved.damagePoint);
    EXPECT_FLOAT_EQ(PlayerController::Instance()->MovementSpeed(), saved.speedPoint);
    EXPECT_EQ(Read("panelStat.json"), "{\n    \"tierIsBought\": 1\n}");
}
