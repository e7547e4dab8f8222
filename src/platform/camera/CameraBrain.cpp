/*
 * Each LateUpdate moves the running virtual cameras, picks the one with the highest priority and
 * writes its view to this object's transform and Camera. When the pick changes, the view now shown
 * is kept in `from`, and the next frames interpolate from it to the new camera's view.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>

#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

void CameraBrain::Awake() {
    camera = GetComponent<Camera>();
}

void CameraBrain::Apply(const CameraView& view) {
    if (Transform* t = transform())
        t->SetPositionAndRotation(view.position + shakeOffset, view.rotation);
    if (camera) camera->fieldOfView = view.fieldOfView;
}

void CameraBrain::LateUpdate() {
    for (VirtualCamera* c : VirtualCamera::Running()) c->UpdateState();
    VirtualCamera* best = VirtualCamera::Highest();
    if (!best) {
        live = nullptr;
        blending = false;
        return;
    }
    if (best != live) {
        // The first camera of a scene is shown at once; later ones blend from the view shown.
        if (live && blendTime > 0) {
            // Apply adds the shake offset itself, so the start is stored without it; left in, it
            // would count twice during the blend.
            from.position = transform()->position() - shakeOffset;
            from.rotation = transform()->rotation();
            from.fieldOfView = camera ? camera->fieldOfView : best->fieldOfView;
            blending = true;
            blendElapsed = 0;
        } else {
            blending = false;
        }
        live = best;
    }
    // Read afresh each frame, so a blend ends on the target even if it moved meanwhile.
    const CameraView to = live->State();
    if (!blending) {
        Apply(to);
        return;
    }
    blendElapsed += Engine::Current()->deltaTime();
    const float k = Evaluate(blendEase, blendElapsed / blendTime);
    CameraView v = to;
    v.position = glm::mix(from.position, to.position, k);
    v.rotation = glm::slerp(glm::normalize(from.rotation), glm::normalize(to.rotation), k);
    v.fieldOfView = from.fieldOfView + (to.fieldOfView - from.fieldOfView) * k;
    Apply(v);
    if (blendElapsed >= blendTime) blending = false;
}

}  // namespace platform
