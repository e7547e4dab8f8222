#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// A trigger at the player's base: any entry of the tank heals it.
class HealArea : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
