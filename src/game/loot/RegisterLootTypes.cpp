/*
 * Enters the three loot components in the given type registry, each under a string that matches
 * its class name.
 */
#include "game/loot/RegisterLootTypes.h"

#include "game/loot/CheatCoinArea.h"
#include "game/loot/Loot.h"
#include "game/loot/LootCollectionArea.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterLootTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<Loot>("Loot");
    r.RegisterComponent<LootCollectionArea>("LootCollectionArea");
    r.RegisterComponent<CheatCoinArea>("CheatCoinArea");
}

}  // namespace game
