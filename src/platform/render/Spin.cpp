/*
 * Adds one frame's share of the turn to the local rotation at each update.
 */
#include "platform/render/Spin.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

void Spin::Update() {
    const float len = glm::length(axis);
    Transform* t = transform();
    Engine* e = Engine::Current();
    if (!t || !e || len < 1e-6f) return;
    const float angle = glm::radians(degreesPerSecond) * e->deltaTime();
    // Multiplied on the right, so the axis is the object's own; angleAxis needs unit length.
    t->SetLocalRotation(t->localRotation() * glm::angleAxis(angle, axis / len));
}

}  // namespace platform
