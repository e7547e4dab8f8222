#include "game/flow/CoinWallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/flow/Cheats.h"
#include "game/flow/CoinDisplay.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void CoinWallet::Start() {
    coinDisplay = CoinDisplay::Instance();
    cheats = platform::Engine::Current()->Service<Cheats>();
    coins = platform::PlayerPrefs::GetInt(COINS_KEY, 0);
    if (coinDisplay) coinDisplay->SetCurrencyText(coins);
}

void CoinWallet::Update() {
    if (!cheats || !cheats->coinKey) return;
    platform::Input* input = platform::Input::Current();
    if (input && input->GetKeyDown(platform::Key::Space)) AddCoinToStorage(1000);
}

namespace {
// The balance is saved as a 32-bit preference: it stops at the ends of that range both ways
// instead of wrapping round to a negative (or huge) balance.
int ClampedSum(int coins, int64_t change) {
    const int64_t sum = int64_t(coins) + change;
    return static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
}
}  // namespace

void CoinWallet::AddCoinToStorage(int value) {
    coins = ClampedSum(coins, value);
    Changed();
}

void CoinWallet::GetCoinFromStorage(int value) {
    coins = ClampedSum(coins, -int64_t(value));
    Changed();
}

void CoinWallet::Changed() {
    if (coinDisplay) coinDisplay->SetCurrencyText(coins);
    UpdateCoinsValue.Invoke();
    platform::PlayerPrefs::SetInt(COINS_KEY, coins);
}

}  // namespace game
