#pragma once

#include <string>
#include <vector>

#include "game/flow/UpgradeMenu.h"
#include "game/upgrades/PlayerData.h"
#include "game/upgrades/PlayerStats.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeRecords.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

class CameraManager;
class Game_UI;
class GameStateHandler;
class SwapTierPanel;

// The tank's upgrades: three records (price, level, counters), the tank's stat values and the
// tier in the preferences. Applies an upgrade that was paid for, saves every change at once,
// raises the buyable tier when every type is maxed, resets the levels when a tier is bought and
// announces all of it. Also shows and hides the upgrade window with its camera and game state.
//
// Tiers are 1-based wherever they are stored or passed with a level; OnTierChanged passes the
// 0-based index.
// Listens while enabled, its close button.
class UpgradePanel : public platform::Singleton<UpgradePanel>, public UpgradeMenu {
public:
    static constexpr const char* HEALTH_SAVE_KEY = "HEALTH_SAVE.json";
    static constexpr const char* DAMAGE_SAVE_KEY = "DAMAGE_SAVE.json";
    static constexpr const char* SPEED_SAVE_KEY = "SPEED_SAVE.json";
    static constexpr const char* PLAYER_STATS_KEY = "Player_Stats.json";
    static constexpr const char* MAX_TIER = "maxTier";
    static constexpr const char* CURRENT_TIER = "currentTier";
    static constexpr float kAnnounceDelay = 0.5f;  // seconds of real time after creation
    static constexpr int kDamageStep = 5;  // percent of the guns' damage each damage level adds

    platform::CanvasGroup* window = nullptr;
    platform::Button* closeButton = nullptr;
    std::vector<platform::CanvasGroup*> panels;
    SwapTierPanel* swapTierPanel = nullptr;
    const PlayerData* playerData = nullptr;
    const UpPriseData* priseData = nullptr;

    UpgradeStats healthStats;
    UpgradeStats damageStats;
    UpgradeStats speedStats;
    PlayerStats playerStats;

    // (tier 1-based, level) after an upgrade of the type and in the delayed announcement. The
    // damage list carries the damage upgrades ever bought, in every tier: the look shows that
    // many damage parts, so the guns they brought stay on a new tier's tank.
    platform::Event<int, int> OnHPLevelChanged;
    platform::Event<int, int> OnDamageLevelChanged;
    platform::Event<int, int> OnSpeedLevelChanged;
    platform::Event<int> OnHpChanged;
    // No listener in the game.
    platform::Event<int> OnDamageChanged;
    platform::Event<float> OnSpeedChanged;
    platform::Event<int> OnTierChanged;  // 0-based tier index
    platform::Event<> WindowOpened;

    bool IsOpened() const { return isOpened; }
    UpgradeStats GetStatsForUI(UpgradeType upgradeType) const;
    int CheckPrise(UpgradeType type) const;
    // What the next level of `type` adds, as the upgrade window shows it ("+20 HP").
    std::string NextGain(UpgradeType type) const;
    // One upgrade of that type; the caller has already paid. Nothing at the type's maximum.
    void TryUpgrade(UpgradeType upgradeType);
    // Raises "maxTier" (at most 3) once every type is at its maximum and offers that tier.
    void UpgradeTier();
    // Switches to the bought tier (1-based), puts every level back to 1 and raises health and
    // damage by the tier's upgradeAmount percent.
    void ChangeTier(int tier);
    void OpenUpgradeMenu() override;
    void UpgradeWindowClosed() override;
    void CloseAllPanels();
    void OpenPanel(int index);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("window", &UpgradePanel::window).Required();
        f.Field("closeButton", &UpgradePanel::closeButton).Required();
        f.Field("panels", &UpgradePanel::panels);
        f.Field("swapTierPanel", &UpgradePanel::swapTierPanel).Required();
        f.Field("playerData", &UpgradePanel::playerData).Required();
        f.Field("priseData", &UpgradePanel::priseData).Required();
    }

private:
    int Tier() const;
    int DamageParts() const;
    const PlayerData& Data() const;
    UpgradeStats* RecordOf(UpgradeType type);
    void UpgradeRecord(UpgradeStats& record, const char* saveKey);
    void ResetStatsLevels(UpgradeStats& record, const char* saveKey);
    void LoadAllStats();
    void UnlockTierButtons(int tier);
    void CloseUpgradeMenu();
    // Hides the menu and, if it was open, gives the camera back.
    void HideMenu();
    platform::Routine SendEvents();

    GameStateHandler* stateHandler = nullptr;
    CameraManager* cameraManager = nullptr;
    Game_UI* gameUI = nullptr;
    bool isOpened = false;
};

}  // namespace game
