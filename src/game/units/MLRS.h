#pragma once

#include "game/units/VehicleUnit.h"

namespace game {

// The rocket launcher: marks a circle on the ground and rains volleys into it, then cools down.
class MLRS : public VehicleUnit {
public:
    platform::GameObject* attackCanvas = nullptr;  // the ground marker
    platform::GameObject* attackArea = nullptr;    // the part whose scale shows the circle

    // Called by the attack animation before its volley.
    void GetEnemyPosition();
    void ReserveRoutines() override;
    void Shoot() override;
    platform::Routine Cooldown() override;
    // Destroyed with a circle marked and no volley on its way there, it takes the marker away:
    // nothing will fall into it. A volley already in flight hides it when it lands.
    void Die() override;

    bool IsHasTarget() const { return isHasTarget; }
    const platform::Vector3& LastEnemyPosition() const { return lastEnemyPosition; }

    template <class F>
    static void Reflect(F& f) {
        VehicleUnit::Reflect(f);
        f.Field("attackCanvas", &MLRS::attackCanvas).Required();
        f.Field("attackArea", &MLRS::attackArea).Required();
    }

private:
    platform::Vector3 lastEnemyPosition{0, 0, 0};
    bool isHasTarget = false;
};

}  // namespace game
