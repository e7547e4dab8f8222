#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// Bars and the level label, way pointers, the settings window, the interface animations.
void RegisterHudTypes(platform::TypeRegistry& registry);

}  // namespace game
