#pragma once

#include "game/combat/Projectile.h"

namespace game {

// Flies straight at its target point at constant speed, facing where it goes, and explodes
// when it gets there.
class AutomatProjectile : public Projectile {
protected:
    platform::Routine Flight() override;
};

}  // namespace game
