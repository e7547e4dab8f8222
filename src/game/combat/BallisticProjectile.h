#pragma once

#include "game/combat/Projectile.h"

namespace game {

// Flies an arc to its target point and explodes there. The arc's apex is `flyAngle` units
// above the straight line at half way; the flight lasts distance ÷ speed whatever the arc.
class BallisticProjectile : public Projectile {
protected:
    platform::Routine Flight() override;
};

}  // namespace game
