/*
 * Computes a camera view from a transform and two optional targets, and keeps the running
 * instances in a shared set that Running and Highest read. UpdateState moves the transform before
 * it calls State, so the aim is taken from the new position.
 */
#include "platform/camera/VirtualCamera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/RunningSet.h"

namespace platform {

namespace {
using RunningCameras = RunningSet<VirtualCamera>;
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::Running() {
    return RunningCameras::List();
}

VirtualCamera* VirtualCamera::Highest() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : RunningCameras::List())
        if (!best || c->priority > best->priority) best = c;
    return best;
}

void VirtualCamera::OnEnable() {
    RunningCameras::Join(this);
}

void VirtualCamera::OnDisable() {
    RunningCameras::Leave(this);
}

CameraView VirtualCamera::UpdateState() {
    Transform* t = transform();
    if (t && follow && follow->IsLive())
        t->SetPosition(follow->transform().position() + followOffset);
    return State();
}

CameraView VirtualCamera::State() const {
    CameraView v;
    if (const Transform* t = transform()) {
        v.position = t->position();
        v.rotation = t->rotation();
    }
    if (lookAt && lookAt->IsLive()) {
        const Vector3 aim = lookAt->transform().position() + trackedObjectOffset - v.position;
        // The length is squared, so a target within 0.0001 units gives no usable direction and the
        // object's own rotation stays.
        if (glm::dot(aim, aim) > 1e-8f) v.rotation = LookRotation(aim, kUp);
    }
    v.fieldOfView = fieldOfView;
    return v;
}

}  // namespace platform
