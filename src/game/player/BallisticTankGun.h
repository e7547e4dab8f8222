#pragma once

#include "game/player/TankGun.h"

namespace game {

// The main gun: its pool holds ballistic projectiles.
class BallisticTankGun : public TankGun {
public:
    void InstantiateProjectile(int index) override;
};

}  // namespace game
