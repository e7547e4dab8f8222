#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The camera rig and its focus anchor.
void RegisterCameraTypes(platform::TypeRegistry& registry);

}  // namespace game
