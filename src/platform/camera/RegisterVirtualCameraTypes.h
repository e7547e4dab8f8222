#pragma once

namespace platform {

class TypeRegistry;

// The virtual cameras and the brain on the real camera.
void RegisterVirtualCameraTypes(TypeRegistry& registry);

}  // namespace platform
