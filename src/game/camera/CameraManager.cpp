/*
 * Switches cameras in two steps: the current and remembered types are updated first, then
 * SetPriorities applies the current one to the list.
 */
#include "game/camera/CameraManager.h"

#include "game/camera/CameraTarget.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"

namespace game {

void CameraManager::Awake() {
    Singleton::Awake();
    ChangeCamera(CameraTypes::BASE);
}

void CameraManager::Start() {
    cameraTarget = CameraTarget::Instance();
    if (!cameraTarget) return;
    for (platform::VirtualCamera* c : cameras) {
        if (!c) continue;
        c->follow = cameraTarget->gameObject();
        c->lookAt = cameraTarget->gameObject();
    }
}

void CameraManager::SetPriorities() {
    // Zeroing all first leaves at most one camera at 1: for UPGRADE that is cameras[1], while a
    // short list or an empty slot leaves none.
    for (platform::VirtualCamera* c : cameras)
        if (c) c->priority = 0;
    const auto index = static_cast<size_t>(currentCamera);
    if (index < cameras.size() && cameras[index]) cameras[index]->priority = 1;
}

void CameraManager::ChangeCamera(CameraTypes cameraType) {
    if (cameraType == currentCamera) return;
    // Saved before the overwrite; otherwise both types would match and going back would do
    // nothing.
    previousCamera = currentCamera;
    currentCamera = cameraType;
    SetPriorities();
}

void CameraManager::ChangeCameraToPrevoius() {
    if (previousCamera == currentCamera) return;
    currentCamera = previousCamera;
    SetPriorities();
}

}  // namespace game
