#pragma once

#include "platform/core/Behaviour.h"

namespace game {

class CoinWallet;

// A trigger that pays 1000 coins each time the tank drives into it (not while it stays).
class CheatCoinArea : public platform::Behaviour {
public:
    static constexpr int kCoins = 1000;

    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F&) {}

private:
    CoinWallet* coinWallet = nullptr;
};

}  // namespace game
