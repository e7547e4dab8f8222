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
    const size_t count = mesh.vertices.size();
    if (n < 12 || n % 3 != 0 || count >= (size_t{1} << 31)) return false;
    for (uint32_t i : mesh.indices)
        if (i >= count) return false;
    // Corners at the same place, to a hundredth of a millimetre, are one corner: meshes split
    // their vertices where normals or colours change.
    struct Keyed {
        std::array<long long, 3> at;
        uint32_t vertex;
        bool operator<(const Keyed& o) const { return at < o.at; }
    };
    std::vector<Keyed> keyed(count);
    for (uint32_t v = 0; v < count; ++v) {
        const Vector3 p = mesh.vertices[v].position * 1e5f;
        keyed[v] = {{std::llround(p.x), std::llround(p.y), std::llround(p.z)}, v};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> corner(count);
    uint32_t id = 0;
    for (size_t k = 0; k < count; ++k) {
        if (k > 0 && keyed[k].at != keyed[k - 1].at) ++id;
        corner[keyed[k].vertex] = id;
    }
    // Each edge as its two corners, lower first, and the way the triangle runs along it (the
    // lowest bit): closed and consistently wound when every edge is run as often each way.
    std::vector<uint64_t> edges;
    edges.reserve(n);
    double volume = 0;
    for (size_t t = 0; t < n; t += 3) {
        const uint32_t c[3] = {corner[mesh.indices[t]], corner[mesh.indices[t + 1]],
                               corner[mesh.indices[t + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // a sliver adds nothing
        for (int e = 0; e < 3; ++e) {
            const uint64_t a = c[e], b = c[(e + 1) % 3];
            edges.push_back(a < b ? (a << 33 | b << 1) : (b << 33 | a << 1 | 1));
        }
        const Vector3 p = mesh.vertices[mesh.indices[t]].position;
        const Vector3 q = mesh.vertices[mesh.indices[t + 1]].position;
        const Vector3 r = mesh.vertices[mesh.indices[t + 2]].position;
        volume += glm::dot(p, glm::cross(q, r));
    }
    if (edges.empty() || !(volume > 0)) return false;
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        size_t j = i, forward = 0;
        while (j < edges.size() && edges[j] >> 1 == edges[i] >> 1) forward += (edges[j++] & 1) == 0;
        if (2 * forward != j - i) return false;
        i = j;
    }
    return true;
}

}  // namespace platform
