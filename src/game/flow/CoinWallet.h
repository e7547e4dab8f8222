#pragma once

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace game {

class CoinDisplay;
struct Cheats;

// The coin balance: persisted under "Coins" after every change, shown on the counter, and
// announced through UpdateCoinsValue. Spenders check Coins against the price first. With the
// development cheats on (--cheats), Space adds 1000 coins.
class CoinWallet : public platform::Singleton<CoinWallet> {
public:
    static constexpr const char* COINS_KEY = "Coins";

    int Coins() const { return coins; }
    void AddCoinToStorage(int value);
    void GetCoinFromStorage(int value);
    platform::Event<> UpdateCoinsValue;

    void Start() override;
    void Update() override;

    template <class F>
    static void Reflect(F&) {}

private:
    void Changed();

    CoinDisplay* coinDisplay = nullptr;
    const Cheats* cheats = nullptr;  // taken at start; none in a player's build
    int coins = 0;
};

}  // namespace game
