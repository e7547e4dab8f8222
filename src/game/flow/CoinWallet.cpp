#include "game/flow/CoinWallet.h"

#include "game/flow/CoinDisplay.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void CoinWallet::Start() {
    coinDisplay = CoinDisplay::Instance();
    coins = platform::PlayerPrefs::GetInt(COINS_KEY, 0);
    if (coinDisplay) coinDisplay->SetCurrencyText(coins);
}

void CoinWallet::Update() {
    platform::Input* input = platform::Input::Current();
    if (input && input->GetKeyDown(platform::Key::Space)) AddCoinToStorage(1000);
}

void CoinWallet::AddCoinToStorage(int value) {
    coins += value;
    Changed();
}

void CoinWallet::GetCoinFromStorage(int value) {
    coins -= value;
    Changed();
}

void CoinWallet::Changed() {
    if (coinDisplay) coinDisplay->SetCurrencyText(coins);
    UpdateCoinsValue.Invoke();
    platform::PlayerPrefs::SetInt(COINS_KEY, coins);
}

}  // namespace game
