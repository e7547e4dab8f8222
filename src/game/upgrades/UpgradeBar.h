#pragma once

#include <memory>

#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradeRecords.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

class CoinWallet;
class UpgradePanel;

enum class ButtonState : int32_t { Standard = 0, Ads = 1, Max = 2 };

// An upgrade button's three faces (price, ad offer, max) and its price label. It stays
// clickable in every face; the bar decides what a click does.
class BaseUpgradeButton : public platform::Behaviour {
public:
    platform::Button* button = nullptr;
    platform::Text* priseText = nullptr;
    platform::GameObject* standardState = nullptr;
    platform::GameObject* adsState = nullptr;
    platform::GameObject* maxState = nullptr;

    platform::Button* Button() const { return button; }
    game::ButtonState ButtonState() const { return buttonState; }
    void SetPriseText(int prise);
    void ChangeState(game::ButtonState _buttonState);

    template <class F>
    static void Reflect(F& f) {
        f.Field("button", &BaseUpgradeButton::button).Required();
        f.Field("priseText", &BaseUpgradeButton::priseText).Required();
        f.Field("standardState", &BaseUpgradeButton::standardState).Required();
        f.Field("adsState", &BaseUpgradeButton::adsState).Required();
        f.Field("maxState", &BaseUpgradeButton::maxState).Required();
    }

private:
    game::ButtonState buttonState = game::ButtonState::Standard;
};

// A type's level display: a slider from empty at level 1 to full at the maximum, and a label
// "level/max" or "MAX".
class BaseUpgradeSlider : public platform::Behaviour {
public:
    platform::Slider* Slider() const { return slider; }
    platform::Text* LevelText() const { return levelText; }
    // subLevel is accepted and not shown.
    void SetSlider(int level, int maxLevel, int subLevel);

    void Awake() override;

    template <class F>
    static void Reflect(F&) {}

protected:
    platform::Slider* slider = nullptr;
    platform::Text* levelText = nullptr;
};

// One upgrade type's bar in the upgrade window: shows the record, takes the coins (or offers a
// rewarded ad when the player cannot pay), upgrades, refreshes and checks for the next tier.
// Listens while enabled, its upgrade button, the wallet's UpdateCoinsValue and the upgrade panel's
// WindowOpened and OnTierChanged.
class UpgradeBar : public platform::Behaviour {
public:
    const TierUpgradeData* tierUpgradeData = nullptr;
    const UpPriseData* priseData = nullptr;
    UpgradeType upgradeType = UpgradeType::Health;
    BaseUpgradeButton* button = nullptr;
    platform::Text* gainText = nullptr;  // what the next level adds; empty at the maximum
    PriseStats priseStats;
    int adsCooldown = 8;  // seconds of game time between two ad offers of this bar
    int timeLeft = 0;     // adsCooldown while the cooldown runs, else 0

    // The click handler of the bar's button.
    virtual void OnUpgradeButtonClick();
    // An upgrade paid for (with coins or an ad): upgrade, then refresh and check the tier.
    virtual void TryCallUpgrade();
    void SetSlider();
    void SetPrise();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("tierUpgradeData", &UpgradeBar::tierUpgradeData).Required();
        f.Field("priseData", &UpgradeBar::priseData).Required();
        f.Field("upgradeType", &UpgradeBar::upgradeType);
        f.Field("button", &UpgradeBar::button).Required();
        f.Field("gainText", &UpgradeBar::gainText).Required();
        f.Field("adsCooldown", &UpgradeBar::adsCooldown);
    }

protected:
    void CheckTier();

    BaseUpgradeSlider* upgradeSlider = nullptr;
    UpgradePanel* upgradePanel = nullptr;
    CoinWallet* coinWallet = nullptr;

private:
    int Prise() const;
    UpgradeStats Record() const;
    void UpdateButtonState();
    void OnTierUpdated(int tier);
    void OnFinishAds(bool Success);
    platform::Routine AdsCooldown();

    // The ad service outlives the scene: its answer reaches the bar only while the bar lives.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// One class per type, as the window's objects name them; the type comes from `upgradeType`.
class HealthUpBar : public UpgradeBar {};
class DamageUpBar : public UpgradeBar {};
class SpeedUpBar : public UpgradeBar {};
class HP_Up_Button : public BaseUpgradeButton {};
class Damage_Up_Button : public BaseUpgradeButton {};
class Speed_Up_Button : public BaseUpgradeButton {};
class HPLvlSlider : public BaseUpgradeSlider {};
class DamageLvlSlider : public BaseUpgradeSlider {};
class SpeedLvlSlider : public BaseUpgradeSlider {};

}  // namespace game
