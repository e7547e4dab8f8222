#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class Collider;
class Slider;
}  // namespace platform

namespace game {

class CoinWallet;

// What the four stand-on pads share (the build place, the barrack upgrade pad, the upgrade area
// and the battle pad): the tank (BaseEntity::Player()) on the pad runs one routine per visit.
// - A slider pad fills its slider by `step` up to `full`, one step each `stepSeconds` of real
//   time, showing the share through ShowFill; full, it calls Filled. The tank leaving before
//   the last step hides the fill and ends the visit.
// - A paying pad takes the wallet's coins toward `due`, one payment a frame in PaymentSteps
//   (a second's wait while the wallet is empty, WalletEmpty each time), calling Paid with each
//   payment; the coins taken and what Paid saves are stored together. Paid in full, it calls
//   PaidInFull. The tank leaving stops the payment at once.
// Both stand while the game is paused.
// Subclasses decide when a visit begins (entering, or standing still) and call BeginFill or
// BeginPayment; OnTriggerExit ends it.
class StandOnPad : public platform::Behaviour {
public:
    bool PlayerOnPad() const { return onPad; }
    void OnTriggerExit(platform::Collider& other) override;

protected:
    static bool IsTank(const platform::Collider& other);
    // The tank is on the pad and not moving.
    static bool TankStandsStill(const platform::Collider& other);

    void BeginFill(platform::Slider* slider, float full, float step, float stepSeconds);
    // `due` is the pad's own count of what is still to pay; it falls as coins are taken.
    void BeginPayment(int& due);

    // The fill's share (0..1) and whether it shows; by default nothing is drawn.
    virtual void ShowFill(float share, bool shown) {}
    virtual void Filled() {}
    virtual void Paid(int coins) {}
    virtual void PaidInFull() {}
    virtual void WalletEmpty() {}

    bool onPad = false;

private:
    platform::Routine Fill(platform::Slider* slider, float full, float step, float stepSeconds);
    platform::Routine Pay(int& due);

    platform::RoutineHandle visit;
    bool paying = false;
    CoinWallet* wallet = nullptr;
};

}  // namespace game
