#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"

namespace platform {

// One way of seeing the scene. The camera brain shows the running virtual camera with the
// highest priority; ties go to the one that started running first.
//
// Body stage: with a follow target the camera's object stands at the target's position plus
// `followOffset` (world axes); without one the object stays wherever it is put (by hand or
// by a routine). Aim stage: with a look-at target the camera turns to the target's position
// plus `trackedObjectOffset` (world axes), world up kept up; without one it keeps the
// object's own rotation.
class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    GameObject* follow = nullptr;
    GameObject* lookAt = nullptr;
    Vector3 followOffset{0, 12, -10};
    Vector3 trackedObjectOffset{0, 0, 0};
    float fieldOfView = 60;  // degrees, vertical

    // Moves the object as the body stage says and returns the view with the aim applied.
    CameraView UpdateState();
    CameraView State() const;

    // The current engine's running virtual cameras in the order they started running.
    static const std::vector<VirtualCamera*>& Running();
    // The running camera with the highest priority, or nullptr.
    static VirtualCamera* Highest();

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("priority", &VirtualCamera::priority);
        f.Field("follow", &VirtualCamera::follow);
        f.Field("lookAt", &VirtualCamera::lookAt);
        f.Field("followOffset", &VirtualCamera::followOffset);
        f.Field("trackedObjectOffset", &VirtualCamera::trackedObjectOffset);
        f.Field("fieldOfView", &VirtualCamera::fieldOfView);
    }
};

}  // namespace platform
