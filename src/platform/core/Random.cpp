/*
 * Turns raw 64-bit draws from the seeded engine into integers, floats and points. The float range
 * scales Value. The point methods draw from the enclosing cube or square and try again until a
 * point lands inside.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace platform {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first, as the difference can overflow int: -2000000000 to 2000000000 spans
    // 4000000000.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps the draw unbiased.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = Next64();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits give every float step of [0, 1] including both ends.
    return static_cast<float>(Next64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        // Braces fix the order of the draws from left to right, so a seed gives the same point.
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        Vector3 p = InsideUnitSphere();
        float l = glm::length(p);
        // Points too near the centre are redrawn, as dividing by a length close to 0 gives no
        // dependable direction.
        if (l > 1e-4f) return p / l;
    }
}

}  // namespace platform
