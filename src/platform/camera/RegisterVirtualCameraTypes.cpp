/*
 * Registers by name the virtual camera and the brain that shows it, so that data can name them.
 */
#include "platform/camera/RegisterVirtualCameraTypes.h"

#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/TypeRegistry.h"

namespace platform {

void RegisterVirtualCameraTypes(TypeRegistry& r) {
    r.RegisterComponent<VirtualCamera>("VirtualCamera");
    r.RegisterComponent<CameraBrain>("CameraBrain");
}

}  // namespace platform
