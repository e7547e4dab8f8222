#pragma once

#include <vector>

#include "game/units/VehicleUnit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class MeshCollider;
}

namespace game {

// Scatters its shots within 5 units of the target and falls apart when destroyed.
class Helicopter : public VehicleUnit {
public:
    std::vector<platform::MeshCollider*> parts;
    std::vector<platform::Rigidbody*> rbs;

    // The airframe's pieces wait, held and without colliders, until the helicopter is shot down.
    void Awake() override;
    void Shoot() override;
    void Die() override;

    template <class F>
    static void Reflect(F& f) {
        VehicleUnit::Reflect(f);
        f.Field("parts", &Helicopter::parts);
        f.Field("rbs", &Helicopter::rbs);
    }
};

}  // namespace game
