#include "game/camera/CameraManager.h"

namespace game {

void CameraManager::Awake() {
    Singleton::Awake();
    ChangeCamera(CameraTypes::BASE);
}

void CameraManager::ChangeCamera(CameraTypes cameraType) {
    if (cameraType == currentCamera) return;
    previousCamera = currentCamera;
    currentCamera = cameraType;
}

void CameraManager::ChangeCameraToPrevoius() {
    if (previousCamera == currentCamera) return;
    currentCamera = previousCamera;
}

}  // namespace game
