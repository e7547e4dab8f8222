/*
 * Ties the unit classes to the names they are registered under, in two passes. The first registers
 * data assets and components with the given registry. The second registers the methods that
 * animation events call by name, and does not go through that registry.
 */
#include "game/units/RegisterUnitsTypes.h"

#include "game/units/BarrackStats.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BaseWeapon.h"
#include "game/units/BatteringRam.h"
#include "game/units/BotData.h"
#include "game/units/BotStateProvider.h"
#include "game/units/EnemiesLeftCounter.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "game/units/Helicopter.h"
#include "game/units/MLRS.h"
#include "game/units/RocketLauncher.h"
#include "game/units/ShootPoint.h"
#include "game/units/SniperTank.h"
#include "game/units/StartBattleArea.h"
#include "game/units/StatsHandler.h"
#include "game/units/StickmanUnit.h"
#include "game/units/SupportDispay.h"
#include "game/units/Tower.h"
#include "game/units/TowerData.h"
#include "game/units/TriggerArea.h"
#include "game/units/TutorEnemyGroup.h"
#include "game/units/VehicleUnit.h"
#include "game/units/WeaponManager.h"
#include "platform/animation/AnimationEvents.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterUnitsTypes(platform::TypeRegistry& r) {
    // Each name is a literal of its own, so renaming a class does not change the name it is
    // registered under; the two have to be kept in step by hand where they should match.
    r.RegisterAsset<BotData>("BotData");
    r.RegisterComponent<BaseRangeAI>("BaseRangeAI");
    r.RegisterComponent<TriggerArea>("TriggerArea");
    r.RegisterAsset<TowerData>("TowerData");
    r.RegisterComponent<Tower>("Tower");
    r.RegisterComponent<StickmanUnit>("StickmanUnit");
    // Helicopter, MLRS and SniperTank call VehicleUnit::Reflect at the start of their own Reflect,
    // which keeps the base's fields among theirs. A new vehicle kind needs that call as well as a
    // line here.
    r.RegisterComponent<VehicleUnit>("VehicleUnit");
    r.RegisterComponent<Helicopter>("Helicopter");
    r.RegisterComponent<MLRS>("MLRS");
    r.RegisterComponent<SniperTank>("SniperTank");
    r.RegisterComponent<ShootPoint>("ShootPoint");
    r.RegisterComponent<BaseWeapon>("BaseWeapon");
    r.RegisterComponent<RocketLauncher>("RocketLauncher");
    r.RegisterComponent<WeaponManager>("WeaponManager");
    r.RegisterComponent<BatteringRam>("BatteringRam");
    r.RegisterComponent<EnemyGroup>("EnemyGroup");
    r.RegisterComponent<TutorEnemyGroup>("TutorEnemyGroup");
    r.RegisterComponent<EnemyHandler>("EnemyHandler");
    r.RegisterComponent<EnemiesLeftCounter>("EnemiesLeftCounter");
    r.RegisterAsset<BarrackData>("BarrackData");
    r.RegisterComponent<StatsHandler>("StatsHandler");
    r.RegisterComponent<BotStateProvider>("BotStateProvider");
    r.RegisterComponent<StartBattleArea>("StartBattleArea");
    r.RegisterComponent<SupportDispay>("SupportDispay");
    // Animation events call the kinds' own methods, looked up by their dynamic type.
    platform::AnimationEvents::Register<BaseRangeAI>("Shoot", &BaseRangeAI::Shoot);
    platform::AnimationEvents::Register<StickmanUnit>("Shoot", &StickmanUnit::Shoot);
    platform::AnimationEvents::Register<VehicleUnit>("Shoot", &VehicleUnit::Shoot);
    // Shoot is overridden in this kind and still has its own entry, because the lookup goes by
    // dynamic type.
    platform::AnimationEvents::Register<Helicopter>("Shoot", &Helicopter::Shoot);
    platform::AnimationEvents::Register<MLRS>("Shoot", &MLRS::Shoot);
    // In the attack clip this event has to come before Shoot, which fires at the point stored
    // here; before the first marking that point is the zero vector.
    platform::AnimationEvents::Register<MLRS>("GetEnemyPosition", &MLRS::GetEnemyPosition);
    // SniperTank::Aim also calls Shoot directly, so an event in a clip fires in addition to that,
    // at the point last aimed at.
    platform::AnimationEvents::Register<SniperTank>("Shoot", &SniperTank::Shoot);
}

}  // namespace game
