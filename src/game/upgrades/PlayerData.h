#pragma once

#include "platform/data/Reflection.h"

namespace game {

// The tank's tuned defaults, read by several tank components.
class PlayerData : public platform::DataAsset {
public:
    int healthPoint = 100;
    float movementSpeed = 8;       // units per second
    float rotationSpeed = 10;      // hull turn factor per second
    float triggerRadius = 20;      // base of the turret's detection and attack rings
    float towerRotationSpeed = 5;  // turret turn factor per second
    float raycastDistance = 3;     // obstacle ray length, units
    bool lerpRotation = true;

    template <class F>
    static void Reflect(F& f) {
        f.Field("healthPoint", &PlayerData::healthPoint);
        f.Field("movementSpeed", &PlayerData::movementSpeed);
        f.Field("rotationSpeed", &PlayerData::rotationSpeed);
        f.Field("triggerRadius", &PlayerData::triggerRadius);
        f.Field("towerRotationSpeed", &PlayerData::towerRotationSpeed);
        f.Field("raycastDistance", &PlayerData::raycastDistance);
        f.Field("lerpRotation", &PlayerData::lerpRotation);
    }
};

}  // namespace game
