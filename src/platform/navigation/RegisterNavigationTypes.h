#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// Agents, the walkable surfaces and the obstacles cut out of them.
void RegisterNavigationTypes(TypeRegistry& registry);

}  // namespace platform
