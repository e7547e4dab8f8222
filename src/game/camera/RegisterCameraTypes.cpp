#include "game/camera/RegisterCameraTypes.h"

#include "game/camera/CameraManager.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterCameraTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<CameraManager>("CameraManager");
}

}  // namespace game
