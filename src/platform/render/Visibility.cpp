#include "platform/render/Visibility.h"

#include <algorithm>
#include <cmath>

namespace platform {

Frustum::Frustum(const glm::mat4& m) {
    // A row of the matrix, glm being column-major.
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 w = row(3);
    const Vector4 rows[3] = {row(0), row(1), row(2)};
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = w + rows[i];
        planes[2 * i + 1] = w - rows[i];
    }
    for (Vector4& p : planes) {
        const float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
}

DetailChoice::DetailChoice(const Vector3& eyePosition, float fieldOfView, float screenHeight)
    : eye(eyePosition),
      pixelsAtOneMetre(screenHeight /
                       (2 * std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) / 2))) {}

float LargestScale(const glm::mat4& m) {
    const float x = glm::dot(Vector3(m[0]), Vector3(m[0]));
    const float y = glm::dot(Vector3(m[1]), Vector3(m[1]));
    const float z = glm::dot(Vector3(m[2]), Vector3(m[2]));
    return std::sqrt(std::max({x, y, z}));
}

}  // namespace platform
