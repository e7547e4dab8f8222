#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// The renderer's own data kinds: glTF models (".gltf", ".glb") and the atmosphere.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace platform
