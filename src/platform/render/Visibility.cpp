#include "platform/render/Visibility.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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

namespace platform {

bool IsClosedSolid(const Model::Mesh& mesh) {
    const size_t n = mesh.indices.size();
    if (n < 12 || n % 3 != 0) return false;  // fewer than four triangles encloses nothing
    for (uint32_t i : mesh.indices)
        if (i >= mesh.vertices.size()) return false;
    // Corners at the same place, to a hundredth of a millimetre, are one corner: meshes split
    // their vertices where normals or colours change.
    using Key = std::array<long long, 3>;
    std::vector<std::pair<Key, uint32_t>> keyed(mesh.vertices.size());
    for (uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        const Vector3 p = mesh.vertices[v].position * 1e5f;
        keyed[v] = {{std::llround(p.x), std::llround(p.y), std::llround(p.z)}, v};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> corner(mesh.vertices.size());
    uint32_t id = 0;
    for (size_t k = 0; k < keyed.size(); ++k) {
        if (k > 0 && keyed[k].first != keyed[k - 1].first) ++id;
        corner[keyed[k].second] = id;
    }
    // Every edge one way round must be matched by the same edge the other way round.
    std::vector<std::pair<uint32_t, uint32_t>> edges, reversed;
    edges.reserve(n);
    reversed.reserve(n);
    double volume = 0;
    for (size_t t = 0; t < n; t += 3) {
        const uint32_t c[3] = {corner[mesh.indices[t]], corner[mesh.indices[t + 1]],
                               corner[mesh.indices[t + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // a sliver adds nothing
        for (int e = 0; e < 3; ++e) {
            edges.emplace_back(c[e], c[(e + 1) % 3]);
            reversed.emplace_back(c[(e + 1) % 3], c[e]);
        }
        const Vector3 a = mesh.vertices[mesh.indices[t]].position;
        const Vector3 b = mesh.vertices[mesh.indices[t + 1]].position;
        const Vector3 d = mesh.vertices[mesh.indices[t + 2]].position;
        volume += glm::dot(a, glm::cross(b, d));
    }
    std::sort(edges.begin(), edges.end());
    std::sort(reversed.begin(), reversed.end());
    return !edges.empty() && edges == reversed && volume > 0;
}

}  // namespace platform
