/*
 * Computes linear loudness fall-off: with a range of 1 to 5, distance 2 gives 1 - 1/4 = 0.75.
 */
#include "platform/audio/AudioBackend.h"

#include <algorithm>

namespace platform {

float LinearFalloff(float distance, float minDistance, float maxDistance) {
    // An empty or reversed range gives full loudness, which avoids dividing by zero and calling
    // std::clamp with its bounds reversed.
    if (maxDistance <= minDistance) return 1;
    const float d = std::clamp(distance, minDistance, maxDistance);
    return 1 - (d - minDistance) / (maxDistance - minDistance);
}

}  // namespace platform
