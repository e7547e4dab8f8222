#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// Turns its object about a local axis at a steady rate while enabled: a rotor, a radar dish,
// a coin on the ground. Game time, so a paused game freezes it.
class Spin : public Behaviour {
public:
    Vector3 axis{0, 1, 0};         // local axis, any length but zero
    float degreesPerSecond = 360;  // positive turns counter-clockwise seen from the axis tip

    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("axis", &Spin::axis);
        f.Field("degreesPerSecond", &Spin::degreesPerSecond);
    }
};

}  // namespace platform
