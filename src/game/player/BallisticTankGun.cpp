/*
 * Takes a BallisticProjectile at the muzzle for the given index and passes it to Launch.
 */
#include "game/player/BallisticTankGun.h"

#include "game/combat/BallisticProjectile.h"
#include "platform/core/GameObject.h"

namespace game {

void BallisticTankGun::InstantiateProjectile(int index) {
    Launch(TakeAtMuzzle<BallisticProjectile>(index));
}

}  // namespace game
