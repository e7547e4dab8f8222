#include "game/base/BarracksBuilder.h"
#include "game/flow/PauseManager.h"

#include "game/base/PaymentSteps.h"
#include "game/base/UnitFactory.h"
#include "game/effects/PadFill.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/Saver.h"
#include "game/loot/LootCollectionArea.h"
#include "game/player/PlayerController.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

namespace game {

void BarracksBuilder::Awake() {
    unitFactory = GetComponentInParent<UnitFactory>();
    Load();
    ShowPrise();
    CheckIfBuilded();
}

void BarracksBuilder::Start() {
    collectionArea = LootCollectionArea::Instance();
    coinWallet = CoinWallet::Instance();
}

void BarracksBuilder::Load() {
    if (Saver::LoadInto(FileName(), buildStats)) {
        currentPrise = buildStats._prise;
        return;
    }
    currentPrise = prise;
    buildStats = {prise, FileName(), false};
}

void BarracksBuilder::Save() {
    buildStats._prise = currentPrise;
    // The file is the one this barrack's name gives, whatever an old file said.
    buildStats._barrackName = FileName();
    Saver::Save(buildStats, buildStats._barrackName);
}

void BarracksBuilder::ShowPrise() {
    if (priseText) priseText->text = platform::Format("{0}", currentPrise);
    if (padFill && prise > 0) padFill->SetShare(1 - static_cast<float>(currentPrise) / prise);
}

void BarracksBuilder::CheckIfBuilded() {
    const bool built = buildStats.isBuilded;
    if (factory) factory->SetActive(built);
    if (unitPos) unitPos->SetActive(built);
    if (buildPlace) buildPlace->SetActive(!built);
    if (!built) return;
    std::vector<platform::Collider*> triggers;
    gameObject()->GetComponents(triggers);
    for (platform::Collider* c : triggers)
        if (c->isTrigger) c->SetEnabled(false);
    if (unitFactory) unitFactory->StartUnitSpawn();
}

void BarracksBuilder::OnTriggerStay(platform::Collider& other) {
    if (inBuildProgress || buildStats.isBuilded) return;
    auto* tank = other.gameObject()->GetComponent<PlayerController>();
    // A moving tank starts nothing; stopping inside starts the payment.
    if (!tank || tank->State() != CharacterStates::Idle) return;
    inBuildProgress = true;
    payment = StartRoutine(Payment());
}

void BarracksBuilder::OnTriggerExit(platform::Collider& other) {
    if (!other.gameObject()->GetComponent<PlayerController>()) return;
    inBuildProgress = false;
    StopRoutine(payment);
}

platform::Routine BarracksBuilder::Payment() {
    PaymentSteps steps;
    for (;;) {
        co_await WhilePaused();  // nothing is paid while the game is paused
        if (currentPrise <= 0) {
            buildStats.isBuilded = true;
            Save();
            CheckIfBuilded();
            if (collectionArea) collectionArea->ShowCoinEffect(false, gameObject());
            OnFactoryBuilded.Invoke();
            co_return;
        }
        const int coins = coinWallet ? coinWallet->Coins() : 0;
        if (coins >= 1) {
            {
                // Each step's coins and what they paid towards are stored together.
                SavedTogether step;
                const int pay = steps.Next(currentPrise, coins);
                currentPrise -= pay;
                coinWallet->GetCoinFromStorage(pay);
                Save();
            }
            ShowPrise();
            if (collectionArea) collectionArea->ShowCoinEffect(true, gameObject());
            co_await platform::NextFrame{};
        } else {
            if (collectionArea) collectionArea->ShowCoinEffect(false, gameObject());
            co_await platform::Seconds{1.0f};
        }
    }
}

}  // namespace game
