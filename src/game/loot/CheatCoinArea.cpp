/*
 * Pays kCoins into the wallet when a collider whose own object carries a PlayerController enters;
 * without a wallet the entry pays nothing.
 */
#include "game/loot/CheatCoinArea.h"

#include "game/flow/CoinWallet.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void CheatCoinArea::Start() {
    coinWallet = CoinWallet::Instance();
}

void CheatCoinArea::OnTriggerEnter(platform::Collider& other) {
    if (!other.gameObject()->GetComponent<PlayerController>()) return;
    if (coinWallet) coinWallet->AddCoinToStorage(kCoins);
}

}  // namespace game
