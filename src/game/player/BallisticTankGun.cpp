#include "game/player/BallisticTankGun.h"

#include "game/combat/BallisticProjectile.h"
#include "platform/core/GameObject.h"

namespace game {

void BallisticTankGun::InstantiateProjectile(int index) {
    platform::GameObject* taken = TakeAtMuzzle(index);
    Launch(taken, taken ? taken->GetComponent<BallisticProjectile>() : nullptr);
}

}  // namespace game
