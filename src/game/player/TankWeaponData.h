#pragma once

#include <string>

#include "platform/data/Reflection.h"

namespace game {

// Tuned values of one of the tank's guns.
class TankWeaponData : public platform::DataAsset {
public:
    float attackCooldown = 0;  // seconds of wait after the gun has fired
    float attackRadius = 28;   // units; the main gun's value is the range of all three guns
    int damagePoints = 0;      // per projectile
    std::string projectilePoolName;
    std::string shootSound;
    float shake = 0;  // world units the camera shakes by at each shot (0: none)

    template <class F>
    static void Reflect(F& f) {
        f.Field("attackCooldown", &TankWeaponData::attackCooldown).Range(0, 10, "s");
        f.Field("attackRadius", &TankWeaponData::attackRadius).Range(0, 200, "units");
        f.Field("damagePoints", &TankWeaponData::damagePoints).Range(0, 10000, "hit points");
        f.Field("projectilePoolName", &TankWeaponData::projectilePoolName);
        f.Field("shootSound", &TankWeaponData::shootSound);
        f.Field("shake", &TankWeaponData::shake);
    }
};

}  // namespace game
