#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// A flat strip through world-space points, turned to face the camera (an aim line, a laser).
// Fewer than two points draw nothing.
class LineRenderer : public Behaviour {
public:
    std::vector<Vector3> positions;
    float width = 0.1f;  // metres
    Vector4 color{1, 1, 1, 1};

    template <class F>
    static void Reflect(F& f) {
        f.Field("positions", &LineRenderer::positions);
        f.Field("width", &LineRenderer::width);
        f.Field("color", &LineRenderer::color);
    }
};

}  // namespace platform
