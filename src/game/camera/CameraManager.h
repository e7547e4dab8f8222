#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Singleton.h"

namespace game {

class CameraTarget;

// Chooses the live view of the level by type and remembers the one live before, one step back.
// The chosen type's virtual camera gets priority 1 and every other 0; the camera brain then
// blends to it. A request that changes nothing touches no priority, so until the first real
// change the priorities the scene gives the cameras stand (the BASE camera must lead there).
class CameraManager : public platform::Singleton<CameraManager> {
public:
    // Also the index of the type's camera in `cameras`.
    enum class CameraTypes : int32_t { BASE = 0, UPGRADE = 1, FOLLOW = 2 };

    std::vector<platform::VirtualCamera*> cameras;  // by type, three
    CameraTarget* cameraTarget = nullptr;           // taken at start

    CameraTypes CurrentCamera() const { return currentCamera; }
    CameraTypes PreviousCamera() const { return previousCamera; }

    // A request for the live type changes nothing, not even the remembered one.
    void ChangeCamera(CameraTypes cameraType);
    // Back to the remembered type; the remembered type stays, so a second call changes nothing.
    void ChangeCameraToPrevoius();

    void Awake() override;
    // Every camera follows and looks at the camera target's object.
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("cameras", &CameraManager::cameras);
    }

private:
    void SetPriorities();

    CameraTypes currentCamera = CameraTypes::BASE;
    CameraTypes previousCamera = CameraTypes::BASE;
};

}  // namespace game
