#pragma once

#include <vector>

#include "game/units/VehicleUnit.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
class MeshCollider;
}

namespace game {

// Scatters its shots within 5 units of the target. Shot down, it falls apart: rotor and tail
// tumble under physics and the hull drops to the ground, where its wreck stays.
class Helicopter : public VehicleUnit {
public:
    std::vector<platform::MeshCollider*> parts;
    std::vector<platform::Rigidbody*> rbs;

    // The airframe's pieces wait, held and without colliders, until the helicopter is shot down.
    void Awake() override;
    void Shoot() override;
    void Die() override;
    void ReserveRoutines() override;

    static constexpr float kGravity = 9.81f;          // units per second squared
    static constexpr uint32_t kGroundMask = 1u << 1;  // the Ground layer the wreck lands on

    template <class F>
    static void Reflect(F& f) {
        VehicleUnit::Reflect(f);
        f.Field("parts", &Helicopter::parts);
        f.Field("rbs", &Helicopter::rbs);
    }

private:
    // The hull's fall from where it was hit to the ground below it, nose dipping a little.
    platform::Routine Fall();
};

}  // namespace game
