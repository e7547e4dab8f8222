#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// Colliders, rigid bodies, the joints ragdolls hang together by, and the layer table.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace platform
