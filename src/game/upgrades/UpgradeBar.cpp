/*
 * Drives one row of the upgrade window: it shows a type's level, price and next gain, and turns a
 * click into a coin purchase or a rewarded ad. The bar keeps no progress of its own; it asks the
 * upgrade panel for a fresh record each time, so after any change the display must be refreshed.
 * Coin and ad payments meet in TryCallUpgrade, which has the panel apply the upgrade and then
 * redraws. Awake must find the panel before OnEnable subscribes to its events.
 */
#include "game/upgrades/UpgradeBar.h"

#include "game/flow/Saver.h"

#include "game/ads/ADManager.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/RewardedAds.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/Format.h"

namespace game {

// --- BaseUpgradeButton ---

void BaseUpgradeButton::SetPriseText(int prise) {
    priseText->text = platform::Format("{0}", prise);
}

void BaseUpgradeButton::ChangeState(game::ButtonState _buttonState) {
    buttonState = _buttonState;
    switch (_buttonState) {
        case game::ButtonState::Standard:
        case game::ButtonState::Ads:
        case game::ButtonState::Max:
            break;
        // A value outside the three leaves the faces as they are, although buttonState already
        // holds it.
        default:
            return;
    }
    standardState->SetActive(_buttonState == game::ButtonState::Standard);
    adsState->SetActive(_buttonState == game::ButtonState::Ads);
    maxState->SetActive(_buttonState == game::ButtonState::Max);
}

// --- BaseUpgradeSlider ---

void BaseUpgradeSlider::Awake() {
    slider = GetComponent<platform::Slider>();
    levelText = GetComponentInChildren<platform::Text>(true);
}

// Levels start at 1 and the slider at 0, so both ends shift by one: level 2 of 4 puts the slider
// at 1 on a range of 0 to 3, with the label "2/4".
void BaseUpgradeSlider::SetSlider(int level, int maxLevel, int /*subLevel*/) {
    if (slider) {
        slider->minValue = 0;
        slider->maxValue = static_cast<float>(maxLevel - 1);
        slider->SetValue(static_cast<float>(level - 1));
    }
    if (levelText)
        levelText->text =
            level >= maxLevel ? std::string("MAX") : platform::Format("{0}/{1}", level, maxLevel);
}

// --- UpgradeBar ---

void UpgradeBar::Awake() {
    upgradePanel = GetComponentInParent<UpgradePanel>();
    upgradeSlider = GetComponentInChildren<BaseUpgradeSlider>(true);
}

void UpgradeBar::OnEnable() {
    button->Button()->onClick.Subscribe(this, &UpgradeBar::OnUpgradeButtonClick);
    coinWallet = CoinWallet::Instance();
    if (coinWallet) coinWallet->UpdateCoinsValue.Subscribe(this, &UpgradeBar::UpdateButtonState);
    if (upgradePanel) {
        upgradePanel->WindowOpened.Subscribe(this, &UpgradeBar::UpdateButtonState);
        upgradePanel->OnTierChanged.Subscribe(this, &UpgradeBar::OnTierUpdated);
    }
}

void UpgradeBar::OnDisable() {
    button->Button()->onClick.Unsubscribe(this, &UpgradeBar::OnUpgradeButtonClick);
    if (coinWallet) coinWallet->UpdateCoinsValue.Unsubscribe(this, &UpgradeBar::UpdateButtonState);
    if (upgradePanel) {
        upgradePanel->WindowOpened.Unsubscribe(this, &UpgradeBar::UpdateButtonState);
        upgradePanel->OnTierChanged.Unsubscribe(this, &UpgradeBar::OnTierUpdated);
    }
}

// The panel fills its records in its Awake, and this first display reads them, so it has to run
// after that.
void UpgradeBar::Start() {
    SetSlider();
    SetPrise();
    UpdateButtonState();
}

int UpgradeBar::Prise() const {
    return upgradePanel ? upgradePanel->CheckPrise(upgradeType) : 0;
}

UpgradeStats UpgradeBar::Record() const {
    return upgradePanel ? upgradePanel->GetStatsForUI(upgradeType) : UpgradeStats{};
}

void UpgradeBar::SetSlider() {
    UpgradeStats s = Record();
    if (upgradeSlider) upgradeSlider->SetSlider(s.level, s.maxLevel, s.subLevel);
}

void UpgradeBar::SetPrise() {
    button->SetPriseText(Prise());
}

// The maximum is tested before the price, so a maxed type never offers a purchase or an ad. With a
// price of 100, 100 coins give Standard and 99 give Ads; a missing wallet also gives Ads.
void UpgradeBar::UpdateButtonState() {
    UpgradeStats s = Record();
    ButtonState state;
    if (s.level >= s.maxLevel)
        state = ButtonState::Max;
    else if (coinWallet && coinWallet->Coins() >= s.prise)
        state = ButtonState::Standard;
    else
        state = ButtonState::Ads;
    button->ChangeState(state);
    gainText->text = state == ButtonState::Max || !upgradePanel
                         ? std::string()
                         : upgradePanel->NextGain(upgradeType);
}

// ChangeTier resets the records before it raises this event, so the slider already reads level 1.
// The price label needs no refresh because the reset keeps the price.
void UpgradeBar::OnTierUpdated(int /*tier*/) {
    SetSlider();
    UpdateButtonState();
}

void UpgradeBar::OnUpgradeButtonClick() {
    // The face may be stale (coins just spent elsewhere, an ad's cooldown face at the maximum):
    // the wallet and the record decide, not the face.
    if (button->ButtonState() == ButtonState::Standard) {
        const UpgradeStats s = Record();
        if (s.level < s.maxLevel && coinWallet && coinWallet->Coins() >= Prise()) {
            // The group stays open until TryCallUpgrade returns, so the coins taken and the
            // upgrade they paid for are saved together.
            SavedTogether purchase;
            // The price must be read before the upgrade, which raises it for the next level.
            coinWallet->GetCoinFromStorage(Prise());
            TryCallUpgrade();
        }
        return;
    }
    // A coin change can bring the ad face back during the cooldown, so timeLeft, not the face,
    // blocks a second ad.
    if (button->ButtonState() == ButtonState::Ads && timeLeft == 0) {
        RewardedAds* ads = RewardedAds::Current();
        if (!ads) return;
        if (isActiveAndEnabled()) StartRoutine(AdsCooldown());
        ads->ShowReward(
            [this, token = std::weak_ptr<int>(alive)](bool success) {
                // The token is tested before `this` is touched, since the bar may have been
                // destroyed while the ad ran.
                if (!token.expired()) OnFinishAds(success);
            },
            ADManager::REWARD_UPGRADE, ADManager::INTER_UPGRADE);
    }
}

platform::Routine UpgradeBar::AdsCooldown() {
    button->ChangeState(ButtonState::Standard);
    timeLeft = adsCooldown;
    co_await platform::Seconds{static_cast<float>(adsCooldown)};
    timeLeft = 0;
    UpdateButtonState();
}

// A failed ad changes nothing. A successful one takes no coins, but the type's price still grows
// as after a coin purchase.
void UpgradeBar::OnFinishAds(bool Success) {
    if (Success) TryCallUpgrade();
}

// The slider and price are read again after the panel has changed the record. CheckTier comes last
// and ends by choosing the face, so that choice uses the new price and level.
void UpgradeBar::TryCallUpgrade() {
    UpdateButtonState();
    if (upgradePanel) upgradePanel->TryUpgrade(upgradeType);
    SetSlider();
    SetPrise();
    CheckTier();
}

void UpgradeBar::CheckTier() {
    if (upgradePanel) upgradePanel->UpgradeTier();
    UpdateButtonState();
}

}  // namespace game
