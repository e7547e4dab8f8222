#include "game/flow/BonusLifeDisplay.h"

#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/flow/RewardedAds.h"
#include "game/flow/StatisticDisplay.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void BonusLifeDisplay::OnEnable() {
    adButton->onClick.Subscribe(this, &BonusLifeDisplay::AskForAd);
    closeButton->onClick.Subscribe(this, &BonusLifeDisplay::ClosePanel);
}

void BonusLifeDisplay::Start() {
    SetCloseButtonShown(false);
}

void BonusLifeDisplay::OnDisable() {
    adButton->onClick.Unsubscribe(this, &BonusLifeDisplay::AskForAd);
    closeButton->onClick.Unsubscribe(this, &BonusLifeDisplay::ClosePanel);
}

void BonusLifeDisplay::SetCloseButtonShown(bool shown) {
    closeButton->gameObject()->SetActive(shown);
}

void BonusLifeDisplay::ShowPanel(float alpha, bool flag) {
    canvasGroup->alpha = alpha;
    canvasGroup->interactable = flag;
    canvasGroup->blocksRaycasts = flag;
    if (alpha == 1) {
        offerOpen = true;
        if (closeButtonRoutine.IsRunning()) StopRoutine(closeButtonRoutine);
        closeButtonRoutine = StartRoutine(ShowCloseButtonLater());
    }
}

platform::Routine BonusLifeDisplay::ShowCloseButtonLater() {
    co_await platform::Seconds{2.0f};
    SetCloseButtonShown(true);
}

void BonusLifeDisplay::AskForAd() {
    RewardedAds* ads = RewardedAds::Current();
    if (!ads) {
        platform::Log::Warning("Bonus life: no ad manager");
        return;
    }
    // The ad may outlive this window (a scene load while it plays): the answer then finds no one.
    ads->ShowReward(this, &BonusLifeDisplay::GetBonusLife, RewardedAds::REWARD_BONUS_LIFE,
                    RewardedAds::INTER_BONUS_LIFE);
}

void BonusLifeDisplay::GetBonusLife(bool bSuccsess) {
    if (!bSuccsess) return;
    // The first answer holds: an ad that ends after the player declined grants nothing.
    if (!offerOpen) {
        platform::Log::Debug("Bonus life: the offer was already answered");
        return;
    }
    offerOpen = false;
    // The ad plays for a while and the level goes on meanwhile: the army may win it. A life is
    // given only to a tank still waiting for one; reopening the game window over the win would
    // hide its only way on.
    if (GameStateHandler* state = GameStateHandler::Instance();
        state && state->gameState() != GameState::Lose) {
        platform::Log::Debug("Bonus life: the level ended while the ad played");
        return;
    }
    platform::Log::Debug("Get Bonus Life");
    statisticDisplay->HideStatistic();
    GetLifeBonus.Invoke();
    if (Game_UI* ui = Game_UI::Instance()) ui->OpenWindow(WindowType::Game);
}

void BonusLifeDisplay::ClosePanel() {
    if (!offerOpen) return;
    offerOpen = false;
    ShowPanel(0, false);
    SetCloseButtonShown(false);
    if (GameStateHandler* state = GameStateHandler::Instance()) state->GiveUp();
}

}  // namespace game
