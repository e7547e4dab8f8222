#pragma once

#include "game/effects/PadFill.h"
#include "platform/core/Behaviour.h"

namespace game {

// A trigger at the player's base: any entry of the tank heals it, and its fill on the ground
// flashes full and drains.
class HealArea : public platform::Behaviour {
public:
    PadFill* padFill = nullptr;

    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("padFill", &HealArea::padFill).Required();
    }
};

}  // namespace game
