/*
 * Gives the HUD's component classes their names in the type registry, in one call that adds them
 * in a fixed list.
 */
#include "game/hud/RegisterHudTypes.h"

#include "game/hud/Animations.h"
#include "game/hud/Bars.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/Settings.h"
#include "game/hud/UnitBars.h"
#include "game/hud/WayPointer.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterHudTypes(platform::TypeRegistry& r) {
    // A derived class's own Reflect hides the inherited one, so HealthBar, ProgressBar and
    // QuestWayPointer call their base's Reflect first; without that call their inherited fields
    // would not be listed. PlayerBar, EnemyWayPointer and HomeWayPointer declare none and use the
    // inherited one.
    r.RegisterComponent<BaseBar>("BaseBar");
    r.RegisterComponent<PlayerBar>("PlayerBar");
    r.RegisterComponent<HealthBar>("HealthBar");
    r.RegisterComponent<ProgressBar>("ProgressBar");
    r.RegisterComponent<LevelDisplay>("LevelDisplay");
    r.RegisterComponent<WayPointer>("WayPointer");
    r.RegisterComponent<EnemyWayPointer>("EnemyWayPointer");
    r.RegisterComponent<HomeWayPointer>("HomeWayPointer");
    r.RegisterComponent<QuestWayPointer>("QuestWayPointer");
    r.RegisterComponent<HomePoint>("HomePoint");
    r.RegisterComponent<Settings>("Settings");
    r.RegisterComponent<ImpulseAnimation>("ImpulseAnimation");
    r.RegisterComponent<LoopingHelpAnimation>("LoopingHelpAnimation");
    r.RegisterComponent<Scaler>("Scaler");
    r.RegisterComponent<UnitBars>("UnitBars");
    r.RegisterComponent<DamageNumbers>("DamageNumbers");
}

}  // namespace game
