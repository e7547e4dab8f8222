#pragma once

#include "platform/core/Math.h"

namespace platform {

// A half-line in world space. `direction` is unit length when made by the engine.
struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
