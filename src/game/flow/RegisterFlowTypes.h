#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The boot, the game state, pause and timer, the level windows, the wallet and the statistics.
void RegisterFlowTypes(platform::TypeRegistry& registry);

}  // namespace game
