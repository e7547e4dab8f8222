#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// Sounds, hit and death effects, ragdolls, wrecks, particles and the animation wrapper.
void RegisterEffectsTypes(platform::TypeRegistry& registry);

}  // namespace game
