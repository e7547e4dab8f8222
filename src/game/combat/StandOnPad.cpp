#include "game/combat/StandOnPad.h"

#include <algorithm>

#include "game/combat/BaseEntity.h"
#include "game/combat/PaymentSteps.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/PauseManager.h"
#include "game/flow/Saver.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"

namespace game {

bool StandOnPad::IsTank(const platform::Collider& other) {
    const BaseEntity* tank = BaseEntity::Player();
    return tank && other.gameObject() == tank->gameObject();
}

bool StandOnPad::TankStandsStill(const platform::Collider& other) {
    return IsTank(other) && BaseEntity::Player()->State() == CharacterStates::Idle;
}

void StandOnPad::OnTriggerExit(platform::Collider& other) {
    if (!IsTank(other)) return;
    onPad = false;
    // A fill sees the tank gone at its next step; a payment ends now.
    if (paying) StopRoutine(visit);
}

void StandOnPad::BeginFill(platform::Slider* slider, float full, float step, float stepSeconds) {
    onPad = true;
    paying = false;
    visit = StartRoutine(Fill(slider, full, step, stepSeconds));
}

void StandOnPad::BeginPayment(int& due) {
    onPad = true;
    paying = true;
    visit = StartRoutine(Pay(due));
}

platform::Routine StandOnPad::Fill(platform::Slider* slider, float full, float step,
                                   float stepSeconds) {
    // The slider holds the fill where there is one (its rounding counts); without one the same
    // sums run here.
    float value = 0;
    if (slider) {
        slider->maxValue = full;
        slider->SetValue(0);
    }
    ShowFill(0, true);
    for (;;) {
        co_await WhilePaused();  // the fill stands while the game is paused
        if (value >= full) break;
        if (!onPad) {
            ShowFill(0, false);
            co_return;
        }
        value = std::min(value + step, full);
        if (slider) {
            slider->SetValue(value);
            value = slider->value();
        }
        ShowFill(value / full, true);
        co_await platform::SecondsRealtime{stepSeconds};
    }
    Filled();
    ShowFill(0, false);
}

platform::Routine StandOnPad::Pay(int& due) {
    PaymentSteps steps;
    for (;;) {
        co_await WhilePaused();  // nothing is paid while the game is paused
        if (due <= 0) {
            PaidInFull();
            co_return;
        }
        if (!wallet) wallet = CoinWallet::Instance();
        const int coins = wallet ? wallet->Coins() : 0;
        if (coins >= 1) {
            {
                // Each step's coins and what they paid towards are stored together.
                SavedTogether step;
                const int pay = steps.Next(due, coins);
                due -= pay;
                wallet->GetCoinFromStorage(pay);
                Paid(pay);
            }
            co_await platform::NextFrame{};
        } else {
            WalletEmpty();
            co_await platform::Seconds{1.0f};
        }
    }
}

}  // namespace game
