/*
 * Turns a time share into a progress share with one closed formula per curve. Evaluate clamps the
 * time and returns exact 0 and 1 at the ends before it picks a formula.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

// Four arcs of equal steepness that meet at height 1 where t is 1/d, 2/d and 2.5/d. Each later arc
// shifts t to its own lowest point and adds that point's height: at t = 1.5/2.75 the second arc
// gives 0.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float Evaluate(Ease ease, float t, float s) {
    t = std::clamp(t, 0.0f, 1.0f);
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
        // Count is no curve; it gives linear progress, as does a number outside the enum through
        // the last return.
        case Ease::Count:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Both halves give 0.5 at t = 0.5, so the curve has no jump.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InBack:
            // At t = 0.5 with s = 1.70158 this gives 0.338 - 0.425 = -0.088, a pull back before
            // the move. With s = 0 it is the plain cubic.
            return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            const float c = s * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            // The power of two sets the height of the swing and the sine repeats every 0.3 of t.
            // At t = 0 the formula would give about -0.0005, which the early return avoids.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InBounce:
            // The same bounce run backwards and upside down.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
    }
    return t;
}

}  // namespace platform
