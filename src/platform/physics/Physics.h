#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace platform {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
};

// Scene queries against solid, enabled colliders on the layers in `layerMask` (bit i = layer i).
// Triggers are never hit.
class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;

    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                        uint32_t layerMask, RaycastHit* hit = nullptr);
    // `out` is cleared and filled; reusing it allocates nothing.
    static void OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                              std::vector<Collider*>& out);
};

}  // namespace platform
