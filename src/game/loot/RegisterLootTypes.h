#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// Loot, the coin magnet and the test ground's coin area.
void RegisterLootTypes(platform::TypeRegistry& registry);

}  // namespace game
