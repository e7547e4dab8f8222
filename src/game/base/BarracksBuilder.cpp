/*
 * Takes one barrack from the first coin to the working building. Awake restores the saved record
 * and sets up the scene from it, so a barrack loaded as built and one just paid off both go
 * through CheckIfBuilded. OnTriggerStay only opens a payment; its progress comes back through
 * Paid, WalletEmpty and PaidInFull. currentPrise is the working figure, and Save copies it into
 * buildStats before writing.
 */
#include "game/base/BarracksBuilder.h"

#include "game/base/UnitFactory.h"
#include "game/effects/PadFill.h"
#include "game/flow/Saver.h"
#include "game/loot/LootCollectionArea.h"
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
}

void BarracksBuilder::Load() {
    if (Saver::LoadInto(FileName(), buildStats)) {
        currentPrise = buildStats._prise;
        return;
    }
    currentPrise = prise;
    // With no record loaded the full price is due; nothing is written until Save runs.
    buildStats = {prise, FileName(), false};
}

void BarracksBuilder::Save() {
    buildStats._prise = currentPrise;
    // The file is the one this barrack's name gives, whatever an old file said.
    buildStats._barrackName = FileName();
    Saver::Save(buildStats, buildStats._barrackName);
}

void BarracksBuilder::ShowPrise() {
    priseText->text = platform::Format("{0}", currentPrise);
    // With a price of 1000 and 250 still due the share is 0.75. The cast keeps the division from
    // truncating, and a price of 0 never becomes the divisor.
    if (prise > 0) padFill->SetShare(1 - static_cast<float>(currentPrise) / prise);
}

void BarracksBuilder::CheckIfBuilded() {
    const bool built = buildStats.isBuilded;
    factory->SetActive(built);
    unitPos->SetActive(built);
    buildPlace->SetActive(!built);
    if (!built) return;
    std::vector<platform::Collider*> triggers;
    gameObject()->GetComponents(triggers);
    for (platform::Collider* c : triggers)
        if (c->isTrigger) c->SetEnabled(false);
    if (unitFactory) unitFactory->StartUnitSpawn();
}

void BarracksBuilder::OnTriggerStay(platform::Collider& other) {
    if (onPad || buildStats.isBuilded) return;
    // A moving tank starts nothing; stopping inside starts the payment.
    if (TankStandsStill(other)) BeginPayment(currentPrise);
}

void BarracksBuilder::Paid(int coins) {
    Save();
    ShowPrise();
    if (collectionArea) collectionArea->ShowCoinEffect(true, gameObject());
}

void BarracksBuilder::WalletEmpty() {
    if (collectionArea) collectionArea->ShowCoinEffect(false, gameObject());
}

void BarracksBuilder::PaidInFull() {
    // Set before both calls: Save has to write the flag, and CheckIfBuilded reads it to swap the
    // objects.
    buildStats.isBuilded = true;
    Save();
    CheckIfBuilded();
    if (collectionArea) collectionArea->ShowCoinEffect(false, gameObject());
    OnFactoryBuilded.Invoke();
}

}  // namespace game
