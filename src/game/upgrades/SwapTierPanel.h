#pragma once

#include <string>
#include <vector>

#include "game/upgrades/TierRecords.h"
#include "game/upgrades/UpgradeData.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace game {

class CoinWallet;
class UpgradePanel;

// The purchase offer of the next tank tier inside the upgrade window. Shown when the upgrade
// model has earned a tier that was not bought yet; buying pays the coins and switches tier.
// Listens while enabled, its buy button.
class SwapTierPanel : public platform::Behaviour {
public:
    static constexpr const char* key = "panelStat.json";

    std::vector<const TierUpgradeData*> datas;  // by tier - 1
    platform::CanvasGroup* canvasGroup = nullptr;
    platform::Text* priseText = nullptr;
    // Names the offered tank ("TIER 2").
    platform::Text* tierNameText = nullptr;

    // Offers tier _tier (1-based) unless it has been bought.
    void UnlockButton(int _tier);
    int OfferedTier() const { return tier + 1; }
    const SwapPanelStat& PanelStat() const { return panelStat; }
    platform::Button* BuyButton() const { return button; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("datas", &SwapTierPanel::datas);
        f.Field("canvasGroup", &SwapTierPanel::canvasGroup).Required();
        f.Field("priseText", &SwapTierPanel::priseText).Required();
        f.Field("tierNameText", &SwapTierPanel::tierNameText).Required();
    }

private:
    void BuyTier();
    const TierUpgradeData* Offered() const;

    UpgradePanel* upgradePanel = nullptr;
    CoinWallet* coinWallet = nullptr;
    platform::Button* button = nullptr;
    SwapPanelStat panelStat;
    int tier = 0;
    int previousTier = 0;
};

// A tier tab of the upgrade window: locked, for sale, or unlocked; once unlocked it opens its
// own sub-panel. Remembers only the bought state, in "TierButton_" + the data's file name.
// Listens while enabled, its button.
class TierButton : public platform::Behaviour {
public:
    static constexpr const char* FILE_PREFIX = "TierButton_";

    platform::GameObject* unlockedState = nullptr;
    platform::GameObject* priseState = nullptr;
    platform::GameObject* lockedStated = nullptr;
    platform::CanvasGroup* panel = nullptr;
    platform::Text* priseText = nullptr;
    const TierUpgradeData* upgradeData = nullptr;
    std::string locked;  // the button's sprite per state
    std::string prise;
    std::string unlocked;
    bool isFirstTier = false;

    TierButtonState CurrentState() const { return currentState; }
    // Puts a locked tab up for sale (not saved until bought).
    void UnlockButton();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("unlockedState", &TierButton::unlockedState);
        f.Field("priseState", &TierButton::priseState);
        f.Field("lockedStated", &TierButton::lockedStated);
        f.Field("panel", &TierButton::panel);
        f.Field("priseText", &TierButton::priseText);
        f.Field("upgradeData", &TierButton::upgradeData);
        f.Field("locked", &TierButton::locked);
        f.Field("prise", &TierButton::prise);
        f.Field("unlocked", &TierButton::unlocked);
        f.Field("isFirstTier", &TierButton::isFirstTier);
    }

private:
    std::string FileName() const;
    void ChangeState(TierButtonState state);
    void OnClick();
    void Buy();
    void OpenPanel();

    UpgradePanel* upgradePanel = nullptr;
    CoinWallet* coinWallet = nullptr;
    platform::Button* button = nullptr;
    TierButtonState currentState = TierButtonState::Locked;
    TierStats tierStats;
};

}  // namespace game
