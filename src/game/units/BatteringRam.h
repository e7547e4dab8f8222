#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// A contact weapon on a friendly object: enemy soldiers and enemy towers that touch its
// trigger are smashed at once, each with a light haptic pulse. Allied soldiers and vehicles
// of either side are left alone.
class BatteringRam : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
