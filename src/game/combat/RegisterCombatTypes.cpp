/*
 * Registers the shot data asset and the shot components by name.
 */
#include "game/combat/RegisterCombatTypes.h"

#include "game/combat/AutomatProjectile.h"
#include "game/combat/BallisticProjectile.h"
#include "game/combat/Projectile.h"
#include "game/combat/ProjectileData.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterCombatTypes(platform::TypeRegistry& r) {
    r.RegisterAsset<ProjectileData>("ProjectileData");
    r.RegisterComponent<Projectile>("Projectile");
    // The flying kinds need their own entries: a plain Projectile's Flight only waits a frame and
    // moves nothing.
    r.RegisterComponent<BallisticProjectile>("BallisticProjectile");
    r.RegisterComponent<AutomatProjectile>("AutomatProjectile");
}

}  // namespace game
