/*
 * Keeps a slider's value between its ends and tells listeners when it changes.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Slider::SetValue(float v) {
    // The ends may come in either order, but std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float c = std::clamp(v, lo, hi);
    if (wholeNumbers) c = std::round(c);
    if (c == current) return;
    current = c;
    onValueChanged.Invoke(current);
}

float Slider::normalizedValue() const {
    // Equal ends would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((current - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

}  // namespace platform
