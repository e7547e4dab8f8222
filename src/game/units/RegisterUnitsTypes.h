#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The bots, their senses, towers, the unit kinds, their weapons and the enemy groups; the kinds'
// animation events.
void RegisterUnitsTypes(platform::TypeRegistry& registry);

}  // namespace game
