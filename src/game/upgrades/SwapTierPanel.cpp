/*
 * Sells tank tiers for coins in two ways: an offer panel that appears when a tier is unlocked, and
 * tabs that move from locked to for sale to unlocked. Both check the price against the wallet,
 * take the coins, apply the purchase and then save their own record. Awake loads that record and
 * falls back on defaults when it can't be loaded or is out of range; the wallet is fetched in
 * Start and again at purchase if still null.
 */
#include "game/upgrades/SwapTierPanel.h"

#include "game/flow/CoinWallet.h"
#include "game/flow/Game_UI.h"
#include "game/flow/Saver.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringTable.h"

namespace game {

// --- SwapTierPanel ---

void SwapTierPanel::Awake() {
    upgradePanel = GetComponentInParent<UpgradePanel>();
    button = GetComponentInChildren<platform::Button>(true);
    if (!Saver::LoadInto(key, panelStat) || panelStat.tierIsBought < 0 ||
        panelStat.tierIsBought > 2)
        panelStat = SwapPanelStat{};
}

void SwapTierPanel::OnEnable() {
    if (button) button->onClick.Subscribe(this, &SwapTierPanel::BuyTier);
}

void SwapTierPanel::OnDisable() {
    if (button) button->onClick.Unsubscribe(this, &SwapTierPanel::BuyTier);
}

void SwapTierPanel::Start() {
    coinWallet = CoinWallet::Instance();
}

const TierUpgradeData* SwapTierPanel::Offered() const {
    return tier >= 0 && tier < static_cast<int>(datas.size()) ? datas[tier] : nullptr;
}

void SwapTierPanel::UnlockButton(int _tier) {
    // Turns the 1-based tier into an index into datas. UnlockButton(2) gives 1, which exceeds a
    // tierIsBought of 0, so datas[1] is offered; once bought, the count is 1 and the same call
    // shows nothing. Tier 1 gives 0 and is never offered.
    tier = _tier - 1;
    const TierUpgradeData* data = Offered();
    if (panelStat.tierIsBought < tier && data) {
        priseText->text = platform::Format("{0}", data->tierBuyPrise);
        tierNameText->text = platform::Format(platform::Tr("tier.name"), data->tier);
        Game_UI::ShowGroup(canvasGroup, true);
    }
}

void SwapTierPanel::BuyTier() {
    const TierUpgradeData* data = Offered();
    if (!coinWallet) coinWallet = CoinWallet::Instance();
    // Too few coins ends the click silently and leaves the offer open.
    if (!data || !coinWallet || coinWallet->Coins() < data->tierBuyPrise) return;
    // Stays in scope to the closing brace, so the payment, the tier change and the save all happen
    // during its lifetime.
    SavedTogether purchase;
    coinWallet->GetCoinFromStorage(data->tierBuyPrise);
    if (upgradePanel) upgradePanel->ChangeTier(tier + 1);
    Game_UI::ShowGroup(canvasGroup, false);
    panelStat.tierIsBought += 1;
    Saver::Save(panelStat, key);
}

// --- TierButton ---

std::string TierButton::FileName() const {
    return std::string(FILE_PREFIX) + (upgradeData ? upgradeData->tierFileName : std::string());
}

void TierButton::Awake() {
    upgradePanel = GetComponentInParent<UpgradePanel>();
    button = GetComponent<platform::Button>();
    TierStats loaded;
    // The loaded number is checked because a file can hold a value outside the enum's 0 to 3; on
    // failure a first-tier tab starts unlocked and the others locked.
    if (!Saver::LoadInto(FileName(), loaded) || static_cast<int>(loaded.tierButtonState) < 0 ||
        static_cast<int>(loaded.tierButtonState) > 3)
        loaded.tierButtonState = isFirstTier ? TierButtonState::Unlocked : TierButtonState::Locked;
    tierStats = loaded;
    ChangeState(tierStats.tierButtonState);
}

void TierButton::OnEnable() {
    if (button) button->onClick.Subscribe(this, &TierButton::OnClick);
}

void TierButton::OnDisable() {
    if (button) button->onClick.Unsubscribe(this, &TierButton::OnClick);
}

void TierButton::Start() {
    coinWallet = CoinWallet::Instance();
    if (priseText && upgradeData)
        priseText->text = platform::Format("{0}", upgradeData->tierBuyPrise);
}

void TierButton::ChangeState(TierButtonState state) {
    currentState = state;
    const std::string* sprite = nullptr;
    bool clickable = false;
    switch (state) {
        case TierButtonState::Locked:
            sprite = &locked;
            break;
        case TierButtonState::Prise:
            sprite = &prise, clickable = true;
            break;
        case TierButtonState::Unlocked:
            sprite = &unlocked, clickable = true;
            break;
        // Returning here also keeps the null sprite pointer from being read below; currentState
        // has already changed.
        default:
            return;  // Selected changes nothing else
    }
    if (lockedStated) lockedStated->SetActive(state == TierButtonState::Locked);
    if (priseState) priseState->SetActive(state == TierButtonState::Prise);
    if (unlockedState) unlockedState->SetActive(state == TierButtonState::Unlocked);
    // An empty name keeps the picture the image already has.
    if (auto* image = GetComponent<platform::Image>(); image && !sprite->empty())
        image->sprite = *sprite;
    if (button) button->interactable = clickable;
}

void TierButton::OnClick() {
    if (currentState == TierButtonState::Unlocked)
        OpenPanel();
    else if (currentState == TierButtonState::Prise)
        Buy();
}

void TierButton::Buy() {
    if (!coinWallet) coinWallet = CoinWallet::Instance();
    if (!coinWallet || !upgradeData || coinWallet->Coins() < upgradeData->tierBuyPrise) return;
    SavedTogether purchase;
    coinWallet->GetCoinFromStorage(upgradeData->tierBuyPrise);
    // Must come before the record is filled below, which copies currentState; otherwise the tab
    // would be saved as still for sale.
    ChangeState(TierButtonState::Unlocked);
    OpenPanel();
    tierStats.tierButtonState = currentState;
    Saver::Save(tierStats, FileName());
}

void TierButton::OpenPanel() {
    if (upgradePanel) upgradePanel->CloseAllPanels();
    Game_UI::ShowGroup(panel, true);
}

void TierButton::UnlockButton() {
    if (button) button->interactable = true;
    // Only a locked tab goes up for sale, so calling this on a bought one doesn't charge for it
    // again.
    if (currentState == TierButtonState::Locked) ChangeState(TierButtonState::Prise);
}

}  // namespace game
