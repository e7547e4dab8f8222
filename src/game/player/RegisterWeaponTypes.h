#pragma once

#include "platform/data/TypeRegistry.h"

namespace game {

// The projectiles, the turret, the tank's guns and the bots' weapons, with their data assets,
// under their class names.
void RegisterWeaponTypes(platform::TypeRegistry& registry);

}  // namespace game
