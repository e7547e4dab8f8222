#include "platform/render/Light.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RunningSet.h"

namespace platform {

namespace {
using RunningLights = RunningSet<Light>;
}  // namespace

Vector3 Light::Direction() const {
    const Transform* t = transform();
    return t ? glm::normalize(t->forward()) : DefaultDirection();
}

Light* Light::main() {
    const auto& lights = RunningLights::List();
    return lights.empty() ? nullptr : lights.front();
}

Vector3 Light::DefaultDirection() {
    // Pitched 50 degrees down and turned 30 degrees, so box faces seen from the default
    // camera get three different shades.
    return glm::normalize(Vector3(-0.37f, -0.77f, 0.52f));
}

void Light::OnEnable() {
    RunningLights::Join(this);
}

void Light::OnDisable() {
    RunningLights::Leave(this);
}

}  // namespace platform
