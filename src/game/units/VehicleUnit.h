#pragma once

#include "game/units/BaseBotAI.h"

namespace platform {
class BoxCollider;
class Rigidbody;
}  // namespace platform

namespace game {

class VehicleMatSwapper;
class VehicleCrushController;
class WeaponManager;

// The ground vehicle: fires through its weapon set, flashes when hit and leaves a burning wreck.
class VehicleUnit : public BaseRangeAI {
public:
    void Awake() override;
    void OnEnable() override;
    void Die() override;
    void Shoot() override;

    template <class F>
    static void Reflect(F& f) {
        BaseRangeAI::Reflect(f);
    }

protected:
    void FireThroughWeapons(const platform::Vector3& at, bool withSound);

    platform::Rigidbody* rb = nullptr;
    platform::BoxCollider* boxCollider = nullptr;
    WeaponManager* weaponManager = nullptr;
    VehicleMatSwapper* matSwapper = nullptr;
    VehicleCrushController* crushController = nullptr;
};

}  // namespace game
