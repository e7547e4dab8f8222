#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The hit and death effects, and the joints their ragdolls hang together by.
void RegisterEffectTypes(platform::TypeRegistry& registry);

}  // namespace game
