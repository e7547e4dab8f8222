/*
 * Mirrors the wallet's balance in a text. Start subscribes Show to the change event, then calls it
 * once itself.
 */
#include "game/flow/CoinLabel.h"

#include "game/flow/CoinWallet.h"
#include "platform/core/Format.h"

namespace game {

void CoinLabel::Start() {
    wallet = CoinWallet::Instance();
    if (wallet) wallet->UpdateCoinsValue.Subscribe(this, &CoinLabel::Show);
    Show();
}

void CoinLabel::Show() {
    // Without a wallet the text stays as it was.
    if (wallet) coinsText->text = platform::Format("{0}", wallet->Coins());
}

}  // namespace game
