#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The tank: its controller, driving, input, turret, guns and the heal area.
void RegisterPlayerTypes(platform::TypeRegistry& registry);

}  // namespace game
