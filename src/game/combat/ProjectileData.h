#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/data/Reflection.h"

namespace game {

// A trail's colours from its newest point to its oldest.
struct Gradient {
    platform::Vector4 startColor{1, 1, 1, 1};
    platform::Vector4 endColor{1, 1, 1, 0};

    template <class F>
    static void Reflect(F& f) {
        f.Field("startColor", &Gradient::startColor);
        f.Field("endColor", &Gradient::endColor);
    }
};

// Tuned values of one kind of projectile.
class ProjectileData : public platform::DataAsset {
public:
    float speed = 20;       // units per second along the path
    float flyAngle = 0;     // apex of the arc above the straight line, units (not an angle)
    float damageRange = 1;  // splash radius, units
    std::string hitParticle;
    std::string hitSound;
    // The pool of the flash shown at the muzzle as the shot leaves; empty for none.
    std::string muzzleFlash;
    // [0] for shots at enemies, [1] for shots at friends.
    std::vector<Gradient> gradients;

    template <class F>
    static void Reflect(F& f) {
        f.Field("speed", &ProjectileData::speed);
        f.Field("flyAngle", &ProjectileData::flyAngle);
        f.Field("damageRange", &ProjectileData::damageRange);
        f.Field("hitParticle", &ProjectileData::hitParticle);
        f.Field("hitSound", &ProjectileData::hitSound);
        f.Field("muzzleFlash", &ProjectileData::muzzleFlash);
        f.Field("gradients", &ProjectileData::gradients);
    }
};

}  // namespace game
