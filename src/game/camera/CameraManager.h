#pragma once

#include <cstdint>

#include "platform/core/Singleton.h"

namespace game {

// Chooses the live view of the level by type and remembers the one live before, one step back.
// The virtual cameras themselves, their priorities and blends, join this class with the camera rig.
class CameraManager : public platform::Singleton<CameraManager> {
public:
    // Also the index of the type's camera in the rig.
    enum class CameraTypes : int32_t { BASE = 0, UPGRADE = 1, FOLLOW = 2 };

    CameraTypes CurrentCamera() const { return currentCamera; }
    CameraTypes PreviousCamera() const { return previousCamera; }

    // A request for the live type changes nothing, not even the remembered one.
    void ChangeCamera(CameraTypes cameraType);
    // Back to the remembered type; the remembered type stays, so a second call changes nothing.
    void ChangeCameraToPrevoius();

    void Awake() override;

    template <class F>
    static void Reflect(F&) {}

private:
    CameraTypes currentCamera = CameraTypes::BASE;
    CameraTypes previousCamera = CameraTypes::BASE;
};

}  // namespace game
