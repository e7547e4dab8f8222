#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// Materials, mesh, line and trail renderers, particle systems, cameras and lights.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace platform
