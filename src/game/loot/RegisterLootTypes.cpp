#include "game/loot/RegisterLootTypes.h"

#include "game/loot/CheatCoinArea.h"
#include "game/loot/Loot.h"
#include "game/loot/LootCollectionArea.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "game/units/TutorEnemyGroup.h"

namespace game {

void RegisterLootTypes(platform::TypeRegistry& registry) {
    registry.RegisterComponent<Loot>("Loot");
    registry.RegisterComponent<LootCollectionArea>("LootCollectionArea");
    registry.RegisterComponent<CheatCoinArea>("CheatCoinArea");
    registry.RegisterComponent<EnemyGroup>("EnemyGroup");
    registry.RegisterComponent<TutorEnemyGroup>("TutorEnemyGroup");
    registry.RegisterComponent<EnemyHandler>("EnemyHandler");
}

}  // namespace game
