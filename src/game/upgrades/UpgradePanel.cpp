/*
 * Holds the tank's upgrade progress and applies upgrades, tier unlocks and tier changes to it.
 * Awake loads three per-type records and the tank's stats from their files, and a delayed routine
 * announces them to listeners. An upgrade changes the type's record and the matching stat, saves
 * both and then raises events; UpgradeTier afterwards checks whether the next tier may be offered.
 * ChangeTier starts the levels again but keeps prices and earned stats. The rest opens and closes
 * the window along with its camera and game state.
 */
#include "game/upgrades/UpgradePanel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/camera/CameraManager.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/Saver.h"
#include "game/upgrades/SwapTierPanel.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/StringTable.h"

namespace game {

namespace {

// These maximums match the counts UpgradeTier asks for: 4 for damage, 3 for health and speed.
// Changing one without the other would shift when a tier unlocks.
UpgradeStats DefaultsFor(UpgradeType type) {
    UpgradeStats s;
    s.maxLevel = type == UpgradeType::Damage ? 4 : 3;
    return s;
}

// A record from its file, or the type's defaults (kept in memory only) when the file is
// missing, damaged or holds values no game could have written.
UpgradeStats LoadRecord(UpgradeType type, const char* saveKey) {
    UpgradeStats s = DefaultsFor(type);
    // A failed read returns fresh defaults rather than `s`, so nothing it may have left there is
    // used.
    if (!Saver::LoadInto(saveKey, s)) return DefaultsFor(type);
    if (!s.InRange()) {
        platform::Log::Warning(std::string("UpgradePanel: ") + saveKey +
                               " holds values out of range; using defaults");
        return DefaultsFor(type);
    }
    if (s.level > s.maxLevel) {
        // Written by an older game that let an upgrade land on a maxed type: the type is at
        // its maximum, as the upgrades paid for it say.
        platform::Log::Warning(platform::Format(
            "UpgradePanel: {0} holds level {1} of {2}; kept at {2}", saveKey, s.level, s.maxLevel));
        // Level 5 of 3 with subLevel 0 and pointToTier 5 becomes level 3, subLevel 1, pointToTier
        // 3, the state UpgradeRecord leaves on reaching the maximum. Price and upgradesCount stay
        // as loaded.
        s.level = s.maxLevel;
        s.subLevel = std::max(s.subLevel, 1);
        s.pointToTier = std::min(s.pointToTier, s.maxLevel);
    }
    return s;
}

// What one level of health and of speed adds to the tank: percent of health (whole points,
// truncated), tenths of a percent of speed. Damage grows by kDamageStep percent.
constexpr int32_t kHealthGrowth = 10;
// 15 means 1.5 percent. Whole tenths let NextGain build the text "1.5" from 15 / 10 and 15 % 10
// without formatting a float.
constexpr int kSpeedGrowthTenths = 15;

}  // namespace

std::string UpgradePanel::NextGain(UpgradeType type) const {
    switch (type) {
        case UpgradeType::Health:
            // The gain is worked out with the same growth call TryUpgrade uses, so the number
            // shown is the number added: 205 health grows to 225 after truncation, and the text
            // says 20.
            return platform::Format(
                platform::Tr("upgrade.gain_hp"),
                platform::GrowByPercent(playerStats.healthPoint, kHealthGrowth) -
                    playerStats.healthPoint);
        case UpgradeType::Damage:
            return platform::Format(platform::Tr("upgrade.gain_damage"), kDamageStep);
        case UpgradeType::Speed:
            return platform::Format(platform::Tr("upgrade.gain_speed"),
                                    std::to_string(kSpeedGrowthTenths / 10) + "." +
                                        std::to_string(kSpeedGrowthTenths % 10));
    }
    return {};
}

const PlayerData& UpgradePanel::Data() const {
    return *playerData;
}

int UpgradePanel::Tier() const {
    return platform::PlayerPrefs::GetInt(CURRENT_TIER, 1);
}

void UpgradePanel::Awake() {
    Singleton::Awake();
    LoadAllStats();
}

void UpgradePanel::OnEnable() {
    closeButton->onClick.Subscribe(this, &UpgradePanel::CloseUpgradeMenu);
    gameUI = Game_UI::Instance();
    if (gameUI) gameUI->upgradeWindow = this;
}

void UpgradePanel::OnDisable() {
    closeButton->onClick.Unsubscribe(this, &UpgradePanel::CloseUpgradeMenu);
    // Cleared only if it still points here, so another panel that has registered since keeps its
    // place.
    if (gameUI && gameUI->upgradeWindow == this) gameUI->upgradeWindow = nullptr;
}

void UpgradePanel::Start() {
    stateHandler = GameStateHandler::Instance();
    cameraManager = CameraManager::Instance();
    gameUI = Game_UI::Instance();
    // The three pointers above must be fetched first: closing uses them and silently skips
    // whichever is null.
    CloseUpgradeMenu();
    UnlockTierButtons(platform::PlayerPrefs::GetInt(MAX_TIER, 1));
    OnTierChanged.Invoke(Tier() - 1);
}

void UpgradePanel::LoadAllStats() {
    // The records load before the stats because the damage rebuild below counts
    // damageStats.upgradesCount.
    damageStats = LoadRecord(UpgradeType::Damage, DAMAGE_SAVE_KEY);
    healthStats = LoadRecord(UpgradeType::Health, HEALTH_SAVE_KEY);
    speedStats = LoadRecord(UpgradeType::Speed, SPEED_SAVE_KEY);

    PlayerStats defaults{Data().movementSpeed, Data().healthPoint, PlayerStats::kBaseDamage};
    PlayerStats loaded = defaults;
    if (!Saver::LoadInto(PLAYER_STATS_KEY, loaded)) {
        loaded = defaults;
    } else if (!loaded.InRange()) {
        platform::Log::Warning(std::string("UpgradePanel: ") + PLAYER_STATS_KEY +
                               " holds values out of range; using defaults");
        loaded = defaults;
    } else if (loaded.damagePoint < PlayerStats::kBaseDamage) {
        // A file from before the guns read the stat: the damage its upgrades have earned.
        loaded.damagePoint = PlayerStats::kBaseDamage;
        // Growth is applied one upgrade at a time because each step rounds down, as in TryUpgrade.
        // From a base of 100, two upgrades would give 105 and then 110, not 110.25. The result
        // reaches the file with the next save of the stats.
        for (int i = 0; i < damageStats.upgradesCount; ++i)
            loaded.damagePoint = platform::GrowByPercent(loaded.damagePoint, kDamageStep);
    }
    playerStats = loaded;
    StartRoutine(SendEvents());
}

platform::Routine UpgradePanel::SendEvents() {
    // The wait gives listeners time to subscribe. Values are read after it, so an upgrade made
    // meanwhile is included in the announcement.
    co_await platform::SecondsRealtime{kAnnounceDelay};
    OnDamageLevelChanged.Invoke(Tier(), DamageParts());
    OnSpeedLevelChanged.Invoke(Tier(), speedStats.level);
    OnHPLevelChanged.Invoke(Tier(), healthStats.level);
    OnSpeedChanged.Invoke(playerStats.speedPoint);
    OnHpChanged.Invoke(playerStats.healthPoint);
    OnDamageChanged.Invoke(playerStats.damagePoint);
}

int UpgradePanel::DamageParts() const {
    return damageStats.upgradesCount;
}

UpgradeStats* UpgradePanel::RecordOf(UpgradeType type) {
    switch (type) {
        case UpgradeType::Health:
            return &healthStats;
        case UpgradeType::Damage:
            return &damageStats;
        case UpgradeType::Speed:
            return &speedStats;
    }
    return nullptr;
}

// Returns a copy, which a later upgrade does not change; callers must ask again after each one.
UpgradeStats UpgradePanel::GetStatsForUI(UpgradeType upgradeType) const {
    if (upgradeType == UpgradeType::Health) return healthStats;
    if (upgradeType == UpgradeType::Speed) return speedStats;
    return damageStats;
}

int UpgradePanel::CheckPrise(UpgradeType type) const {
    // The cast only lets this const method share RecordOf; the record is read, not changed.
    UpgradeStats* record = const_cast<UpgradePanel*>(this)->RecordOf(type);
    return record ? record->prise : 0;
}

// Traced for health at level 1 of 3 with price 10: the first upgrade gives level 2, subLevel 0,
// pointToTier 2 and price 100; the second gives level 3, subLevel 1, pointToTier 3 and, at 10
// percent growth, price 110. It does not check the maximum; TryUpgrade does that beforehand.
void UpgradePanel::UpgradeRecord(UpgradeStats& record, const char* saveKey) {
    record.subLevel += 1;
    const int upAmount = priseData->upAmount;
    // upgradesCount must still hold the old count here, as 0 marks the type's first upgrade.
    // Growing by 900 percent makes 10 into 100.
    record.prise = record.upgradesCount == 0 ? platform::GrowByPercent(record.prise, 900)  // x10
                                             : platform::GrowByPercent(record.prise, upAmount);
    record.level += 1;
    // Below the maximum the increment above is undone, so subLevel stays above 0 only from the
    // upgrade that reaches it.
    if (record.level < record.maxLevel) record.subLevel = 0;
    record.pointToTier += 1;
    record.upgradesCount += 1;
    Saver::Save(record, saveKey);
}

void UpgradePanel::TryUpgrade(UpgradeType upgradeType) {
    const UpgradeStats* record = const_cast<UpgradePanel*>(this)->RecordOf(upgradeType);
    if (!record) return;
    if (record->level >= record->maxLevel) {
        // An upgrade that arrives late (an ad that ends after the type was bought to its
        // maximum) has nothing left to give.
        platform::Log::Info(platform::Format("UpgradePanel: {0} is at its maximum",
                                             platform::EnumToName(upgradeType)));
        return;
    }
    // The level's record and the tank's stats change together (and with the payment, when the
    // caller opened the group for it).
    SavedTogether upgrade;
    // In each case the record and the stat both change before the events go out, so a listener
    // that reads the panel back sees the two in step.
    switch (upgradeType) {
        case UpgradeType::Health:
            UpgradeRecord(healthStats, HEALTH_SAVE_KEY);
            playerStats.healthPoint =
                platform::GrowByPercent(playerStats.healthPoint, kHealthGrowth);
            Saver::Save(playerStats, PLAYER_STATS_KEY);
            OnHPLevelChanged.Invoke(Tier(), healthStats.level);
            OnHpChanged.Invoke(playerStats.healthPoint);
            return;
        case UpgradeType::Damage:
            UpgradeRecord(damageStats, DAMAGE_SAVE_KEY);
            playerStats.damagePoint = platform::GrowByPercent(playerStats.damagePoint, kDamageStep);
            Saver::Save(playerStats, PLAYER_STATS_KEY);
            OnDamageLevelChanged.Invoke(Tier(), DamageParts());
            OnDamageChanged.Invoke(playerStats.damagePoint);
            return;
        case UpgradeType::Speed:
            UpgradeRecord(speedStats, SPEED_SAVE_KEY);
            // Speed is a float and is not rounded: 10 becomes 10.15.
            playerStats.speedPoint += playerStats.speedPoint * (kSpeedGrowthTenths / 10.0f) / 100;
            Saver::Save(playerStats, PLAYER_STATS_KEY);
            OnSpeedLevelChanged.Invoke(Tier(), speedStats.level);
            OnSpeedChanged.Invoke(playerStats.speedPoint);
            return;
    }
}

void UpgradePanel::UpgradeTier() {
    // pointToTier starts at 1, so these thresholds mean three damage upgrades and two each of
    // health and speed since the last tier change. This only makes a tier available; ChangeTier
    // does the switch.
    if (damageStats.pointToTier >= 4 && healthStats.pointToTier >= 3 &&
        speedStats.pointToTier >= 3) {
        int maxTier = platform::PlayerPrefs::GetInt(MAX_TIER, 1);
        if (maxTier < 3) maxTier += 1;
        platform::PlayerPrefs::SetInt(MAX_TIER, maxTier);
        UnlockTierButtons(maxTier);
    }
}

void UpgradePanel::UnlockTierButtons(int tier) {
    // Tier 1, the stored default, is owned from the start and has nothing to unlock.
    if (tier == 2 || tier == 3) swapTierPanel->UnlockButton(tier);
}

// Price and upgradesCount are left alone, so costs go on rising across tiers and the tenfold first
// step does not come back.
void UpgradePanel::ResetStatsLevels(UpgradeStats& record, const char* saveKey) {
    record.level = 1;
    record.subLevel = 0;
    record.pointToTier = 1;
    Saver::Save(record, saveKey);
}

void UpgradePanel::ChangeTier(int tier) {
    // All three resets come before OnTierChanged, because the bars reread their records when it
    // fires.
    ResetStatsLevels(damageStats, DAMAGE_SAVE_KEY);
    ResetStatsLevels(healthStats, HEALTH_SAVE_KEY);
    ResetStatsLevels(speedStats, SPEED_SAVE_KEY);
    // Subscribers still read the old tier here; the new one is stored after.
    OnTierChanged.Invoke(tier - 1);
    platform::PlayerPrefs::SetInt(CURRENT_TIER, tier);

    // The new tank is stronger than the one it replaces: its hull and its guns grow by the
    // tier's share, on top of everything bought before.
    const TierUpgradeData* data = tier >= 1 && tier <= static_cast<int>(swapTierPanel->datas.size())
                                      ? swapTierPanel->datas[tier - 1]
                                      : nullptr;
    // A tier outside the list adds nothing: the amount is 0 and the method ends without touching
    // the stats. With an amount of 20, 100 health becomes 120.
    const int amount = data ? data->upgradeAmount : 0;
    if (amount <= 0) return;
    playerStats.healthPoint = platform::GrowByPercent(playerStats.healthPoint, amount);
    playerStats.damagePoint = platform::GrowByPercent(playerStats.damagePoint, amount);
    Saver::Save(playerStats, PLAYER_STATS_KEY);
    OnHpChanged.Invoke(playerStats.healthPoint);
    OnDamageChanged.Invoke(playerStats.damagePoint);
}

void UpgradePanel::OpenUpgradeMenu() {
    Game_UI::ShowGroup(window, true);
    isOpened = true;
    if (cameraManager) cameraManager->ChangeCamera(CameraManager::CameraTypes::UPGRADE);
    // The bars answer this by choosing their button faces again.
    WindowOpened.Invoke();
    if (stateHandler) stateHandler->ChangeState(GameState::OnUpgrade);
}

void UpgradePanel::CloseUpgradeMenu() {
    // Opening the game window hides this menu through UpgradeWindowClosed.
    if (gameUI) gameUI->OpenWindow(WindowType::Game);
    // Hides the menu even when there is no gameUI to do it. If it is already hidden, the second
    // call leaves the camera alone.
    HideMenu();
    if (stateHandler) stateHandler->ChangeState(GameState::Game);
}

void UpgradePanel::UpgradeWindowClosed() {
    HideMenu();
}

void UpgradePanel::HideMenu() {
    Game_UI::ShowGroup(window, false);
    // The old state is kept before the flag is cleared, so the camera is given back once per
    // opening. The close in Start finds the menu not open and does not move the camera.
    const bool wasOpen = isOpened;
    isOpened = false;
    if (wasOpen && cameraManager) cameraManager->ChangeCameraToPrevoius();
}

void UpgradePanel::CloseAllPanels() {
    for (platform::CanvasGroup* p : panels) Game_UI::ShowGroup(p, false);
}

void UpgradePanel::OpenPanel(int index) {
    // Everything is hidden first, so at most one panel shows; an index outside the list leaves
    // them all hidden.
    CloseAllPanels();
    if (index >= 0 && index < static_cast<int>(panels.size()))
        Game_UI::ShowGroup(panels[index], true);
}

}  // namespace game
