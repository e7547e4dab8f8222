#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class ObjectPools;
}

namespace game {

// Turns a dead vehicle into a wreck: the gun flies off and a fire from pool "Vehicle Dead"
// burns on the body. Until then the gun's body is kinematic; its box collider may already be on
// if the gun's layer touches nothing the living vehicle meets (Debris).
class VehicleCrushController : public platform::Behaviour {
public:
    platform::Rigidbody* gun = nullptr;
    platform::GameObject* body = nullptr;

    void Start() override;
    void CrushVehicle();

    template <class F>
    static void Reflect(F& f) {
        f.Field("gun", &VehicleCrushController::gun);
        f.Field("body", &VehicleCrushController::body).Required();
    }

private:
    platform::ObjectPools* objectPool = nullptr;
};

}  // namespace game
