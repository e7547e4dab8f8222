#pragma once

#include "game/units/ShootPoint.h"
#include "game/units/VehicleUnit.h"
#include "platform/render/LineRenderer.h"

namespace platform {
class LineRenderer;
}

namespace game {

// Aims a visible line at its target for aimTime, holds still for freezeTime, fires one shot at
// the point it last aimed at, and cools down.
class SniperTank : public VehicleUnit {
public:
    platform::LineRenderer* lineRenderer = nullptr;
    ShootPoint* shootPoint = nullptr;

    void ReserveRoutines() override;
    void Awake() override;  // the aiming line is off while not aiming
    void Idle() override;
    void Shoot() override;
    platform::Routine Cooldown() override;
    const platform::Vector3& TargetPos() const { return targetPos; }

    template <class F>
    static void Reflect(F& f) {
        VehicleUnit::Reflect(f);
        f.Field("lineRenderer", &SniperTank::lineRenderer).Required();
        f.Field("shootPoint", &SniperTank::shootPoint).Required();
    }

private:
    platform::Routine Aim();
    void SetLine(bool on);

    platform::Vector3 targetPos{0, 0, 0};
};

}  // namespace game
