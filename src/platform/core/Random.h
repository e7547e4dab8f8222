#pragma once

#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace platform {

// The run's random numbers. One seeded generator per engine, so a seed repeats a run exactly.
// The distributions are written out here (not std::*_distribution) so results do not depend
// on the standard library's implementation.
class Random {
public:
    explicit Random(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { engine.seed(seed); }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    float Value();
    // A point inside the unit sphere (uniform by volume).
    Vector3 InsideUnitSphere();
    // A point inside the unit circle (uniform by area).
    Vector2 InsideUnitCircle();
    // A direction on the unit sphere.
    Vector3 OnUnitSphere();

private:
    uint64_t Next64() { return engine(); }
    std::mt19937_64 engine;
};

}  // namespace platform
