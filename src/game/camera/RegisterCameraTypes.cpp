/*
 * Registers the camera rig's components with the type registry, pairing a class with the string
 * that names it in data.
 */
#include "game/camera/RegisterCameraTypes.h"

#include "game/camera/BuildingViewer.h"
#include "game/camera/CameraHandler.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraPosition.h"
#include "game/camera/CameraShake.h"
#include "game/camera/CameraTarget.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterCameraTypes(platform::TypeRegistry& r) {
    // The string is a key apart from the C++ name: rename a class freely, but keep its string
    // while data uses it.
    r.RegisterComponent<CameraManager>("CameraManager");
    r.RegisterComponent<CameraShake>("CameraShake");
    r.RegisterComponent<CameraHandler>("CameraHandler");
    r.RegisterComponent<CameraPosition>("CameraPosition");
    r.RegisterComponent<CameraTarget>("CameraTarget");
    r.RegisterComponent<BuildingViewer>("BuildingViewer");
}

}  // namespace game
