#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The tutorial's script, its hint widgets and its camera places.
void RegisterTutorialTypes(platform::TypeRegistry& registry);

}  // namespace game
