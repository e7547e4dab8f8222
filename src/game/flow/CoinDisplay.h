#pragma once

#include "platform/core/Singleton.h"
#include "platform/ui/Text.h"

namespace game {

// The coin counter on screen.
class CoinDisplay : public platform::Singleton<CoinDisplay> {
public:
    void Awake() override;
    void SetCurrencyText(int value);

    platform::Text* currencyText = nullptr;

    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
