/*
 * Enters the base's components in the type registry, each under a string equal to its class name.
 */
#include "game/base/RegisterBaseTypes.h"

#include "game/base/ArmyPadLabel.h"
#include "game/base/BarrackUpgrader.h"
#include "game/base/BarracksBuilder.h"
#include "game/base/SupportMeshSwapper.h"
#include "game/base/UnitFactory.h"
#include "game/base/UnitPosition.h"
#include "game/base/UnitPositionHandler.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterBaseTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<BarracksBuilder>("BarracksBuilder");
    r.RegisterComponent<BarrackUpgrader>("BarrackUpgrader");
    // Registered apart from its base class because it has a Reflect of its own, which runs the
    // base's and then adds the barracks list.
    r.RegisterComponent<RiflemanBarrackUpgrader>("RiflemanBarrackUpgrader");
    r.RegisterComponent<UnitFactory>("UnitFactory");
    r.RegisterComponent<UnitPosition>("UnitPosition");
    r.RegisterComponent<UnitPositionHandler>("UnitPositionHandler");
    r.RegisterComponent<SupportMeshSwapper>("SupportMeshSwapper");
    r.RegisterComponent<ArmyPadLabel>("ArmyPadLabel");
}

}  // namespace game
