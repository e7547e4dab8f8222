#pragma once

#include "platform/data/TypeRegistry.h"

namespace game {

// The coin and enemy-group components data files may name: Loot, LootCollectionArea,
// CheatCoinArea, EnemyGroup, TutorEnemyGroup and EnemyHandler.
void RegisterLootTypes(platform::TypeRegistry& registry);

}  // namespace game
