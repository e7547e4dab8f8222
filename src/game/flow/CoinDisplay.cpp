/*
 * Shows the coin count in a text found under its object, 0 at first; without a text, updates do
 * nothing.
 */
#include "game/flow/CoinDisplay.h"

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"

namespace game {

void CoinDisplay::Awake() {
    Singleton::Awake();
    currencyText = gameObject()->GetComponentInChildren<platform::Text>(true);
    SetCurrencyText(0);
}

void CoinDisplay::SetCurrencyText(int value) {
    if (currencyText) currencyText->text = platform::Format("{0}", value);
}

}  // namespace game
