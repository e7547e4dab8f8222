#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// Materials, mesh, line and trail renderers, particle systems, cameras, lights, the atmosphere,
// and glTF models (".gltf", ".glb") as file assets.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace platform
