#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/Camera.h"
#include "platform/tween/Ease.h"

namespace platform {

class VirtualCamera;

// Sits on the object of the real Camera and puts it where the live virtual camera says, after
// every frame update (its LateUpdate runs the virtual cameras' stages itself, so the order of
// LateUpdates does not matter to it). When another virtual camera becomes live the view
// blends from where it stood to the new camera's view over `blendTime` seconds of game time,
// shaped by `blendEase`: position, orientation (spherically) and field of view. A change
// during a blend starts a new blend from the view shown at that moment.
class CameraBrain : public Behaviour {
public:
    float blendTime = 1.0f;
    Ease blendEase = Ease::InOutSine;

    VirtualCamera* Live() const { return live; }
    // Added to the view's position every frame until changed (a shake); world units.
    void SetShakeOffset(const Vector3& offset) { shakeOffset = offset; }
    bool IsBlending() const { return blending; }

    void Awake() override;
    void LateUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("blendTime", &CameraBrain::blendTime);
        f.Field("blendEase", &CameraBrain::blendEase);
    }

private:
    void Apply(const CameraView& view);

    Camera* camera = nullptr;
    VirtualCamera* live = nullptr;
    bool blending = false;
    float blendElapsed = 0;
    CameraView from;
    Vector3 shakeOffset{0, 0, 0};
};

}  // namespace platform
