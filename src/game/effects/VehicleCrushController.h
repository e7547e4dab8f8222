#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class ObjectPools;
}

namespace game {

// Turns a dead vehicle into a wreck: the gun flies off and a fire from pool "Vehicle Dead"
// burns on the body. The gun's box collider should start disabled and its body kinematic.
class VehicleCrushController : public platform::Behaviour {
public:
    platform::Rigidbody* gun = nullptr;
    platform::GameObject* body = nullptr;

    void Start() override;
    void CrushVehicle();

    template <class F>
    static void Reflect(F& f) {
        f.Field("gun", &VehicleCrushController::gun);
        f.Field("body", &VehicleCrushController::body);
    }

private:
    platform::ObjectPools* objectPool = nullptr;
};

}  // namespace game
