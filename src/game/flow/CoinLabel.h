#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace game {

class CoinWallet;

// A second view of the coin balance, for windows that cover the HUD's counter (the upgrade
// window): shows the wallet's coins at start and after every change.
// Listens for its life (from Start), the wallet's UpdateCoinsValue.
class CoinLabel : public platform::Behaviour {
public:
    platform::Text* coinsText = nullptr;

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("coinsText", &CoinLabel::coinsText).Required();
    }

private:
    void Show();
    CoinWallet* wallet = nullptr;
};

}  // namespace game
