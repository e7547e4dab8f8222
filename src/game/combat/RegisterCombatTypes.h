#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// What the tank and the bots share: the shots and their data.
void RegisterCombatTypes(platform::TypeRegistry& registry);

}  // namespace game
