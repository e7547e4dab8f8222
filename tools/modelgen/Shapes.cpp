/*
 * Turns simple solids into flat-shaded triangles grouped by paint. Each shape works out its
 * corners in its own frame, moves them through the placement matrix and hands them polygon by
 * polygon to Face, together with a reference point. Face alone writes to the surfaces: it finds
 * the normal, turns it away from that point and splits the polygon into triangles. Shapes
 * therefore need not care which way round they list corners, only that the corners follow the
 * outline and the reference point lies behind the face.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/geometric.hpp>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// The fourth component is 1 so that the matrix's translation applies to the point.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1));
}
}  // namespace

// Orders paints as map keys. Two paints equal in all seven components count as one key, so their
// faces land in one surface.
bool Paint::operator<(const Paint& o) const {
    return std::tie(color.x, color.y, color.z, color.w, emissive.x, emissive.y, emissive.z) <
           std::tie(o.color.x, o.color.y, o.color.z, o.color.w, o.emissive.x, o.emissive.y,
                    o.emissive.z);
}

void MeshBuilder::Face(const Paint& paint, const std::vector<glm::vec3>& c,
                       const glm::vec3& inside) {
    if (c.size() < 3) return;
    glm::vec3 centre(0);
    for (const auto& p : c) centre += p;
    centre /= static_cast<float>(c.size());
    // Newell's normal copes with slightly bent quads.
    glm::vec3 n(0);
    for (size_t i = 0; i < c.size(); ++i) {
        const glm::vec3& a = c[i];
        const glm::vec3& b = c[(i + 1) % c.size()];
        // The sum's length is twice the polygon's area. For the corners (0,0,0), (0,0,1), (1,0,1),
        // (1,0,0) only the third edge adds to n.y, (1-0)*(1+1) = 2, so the normal points up.
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    const float len = glm::length(n);
    if (len < 1e-9f) return;  // a face squeezed to nothing (a cone's tip)
    n /= len;
    bool flip = glm::dot(n, centre - inside) < 0;
    // Looked up only after the early returns, so a rejected face never leaves an empty surface
    // behind.
    Surface& s = surfaces[paint];
    const auto first = static_cast<uint32_t>(s.positions.size());
    for (const auto& p : c) {
        s.positions.push_back(p);
        s.normals.push_back(flip ? -n : n);
    }
    // A fan from the first corner, right for convex outlines only. Five corners give (0,1,2),
    // (0,2,3) and (0,3,4).
    for (uint32_t i = 1; i + 1 < c.size(); ++i) {
        // Counter-clockwise seen from outside, as glTF expects.
        if (flip)
            s.indices.insert(s.indices.end(), {first, first + i + 1, first + i});
        else
            s.indices.insert(s.indices.end(), {first, first + i, first + i + 1});
    }
}

void MeshBuilder::Box(const Paint& p, const glm::mat4& place, glm::vec3 size, glm::vec2 top,
                      float topShift, float bevel) {
    // Horizontal slices from bottom to top, each a rectangle (half x, half z, y, z shift).
    struct Slice {
        float hx, hz, y, dz;
    };
    const glm::vec3 h = size * 0.5f;
    const glm::vec2 ht = top * 0.5f;
    std::vector<Slice> slices;
    // Staying below the half sizes keeps the slices in order. A unit cube asked for a bevel of 1
    // gets 0.45, with slices at y = -0.5, -0.05, 0.05 and 0.5.
    bevel = std::min({bevel, h.x * 0.9f, h.y * 0.9f, h.z * 0.9f});
    if (bevel > 0) {
        // Interpolates between base and top, with t running from 0 at the bottom to 1 at the top,
        // so the two middle slices lie on the frustum's slanted sides.
        auto at = [&](float y) {
            const float t = (y + h.y) / size.y;
            return Slice{h.x + (ht.x - h.x) * t, h.z + (ht.y - h.z) * t, y, topShift * t};
        };
        Slice s0 = at(-h.y), s1 = at(-h.y + bevel), s2 = at(h.y - bevel), s3 = at(h.y);
        s0.hx -= bevel;
        s0.hz -= bevel;
        s3.hx -= bevel;
        s3.hz -= bevel;
        slices = {s0, s1, s2, s3};
    } else {
        slices = {{h.x, h.z, -h.y, 0}, {ht.x, ht.y, h.y, topShift}};
    }
    // Every slice lists its corners in the same order round the outline, which lets the side loop
    // join corner i of one slice to corner i of the next.
    auto corners = [&](const Slice& s) {
        return std::array<glm::vec3, 4>{
            Apply(place, {-s.hx, s.y, -s.hz + s.dz}), Apply(place, {s.hx, s.y, -s.hz + s.dz}),
            Apply(place, {s.hx, s.y, s.hz + s.dz}), Apply(place, {-s.hx, s.y, s.hz + s.dz})};
    };
    const glm::vec3 inside = Apply(place, {0, 0, topShift * 0.5f});
    const auto bottom = corners(slices.front());
    Face(p, {bottom[0], bottom[1], bottom[2], bottom[3]}, inside);
    const auto topFace = corners(slices.back());
    Face(p, {topFace[0], topFace[1], topFace[2], topFace[3]}, inside);
    for (size_t k = 0; k + 1 < slices.size(); ++k) {
        const auto a = corners(slices[k]), b = corners(slices[k + 1]);
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            Face(p, {a[i], a[j], b[j], b[i]}, inside);
        }
    }
}

void MeshBuilder::Cylinder(const Paint& p, const glm::mat4& place, float radius, float radiusTop,
                           float length, int segments) {
    segments = std::max(segments, 3);
    const float h = length * 0.5f;
    std::vector<glm::vec3> lower, upper;
    for (int i = 0; i < segments; ++i) {
        // The half step puts flat sides, not edges, square to the axes: with 4 segments the
        // corners stand at 45, 135, 225 and 315 degrees.
        const float a = 2 * kPi * (i + 0.5f) / segments;
        lower.push_back(Apply(place, {std::sin(a) * radius, -h, std::cos(a) * radius}));
        upper.push_back(Apply(place, {std::sin(a) * radiusTop, h, std::cos(a) * radiusTop}));
    }
    const glm::vec3 inside = Apply(place, {0, 0, 0});
    Face(p, lower, inside);
    // A top radius near zero is a cone's tip: it gets no cap, and its sides become triangles.
    if (radiusTop > 1e-4f) Face(p, upper, inside);
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % segments;
        if (radiusTop > 1e-4f)
            Face(p, {lower[i], lower[j], upper[j], upper[i]}, inside);
        else
            Face(p, {lower[i], lower[j], upper[i]}, inside);
    }
}

void MeshBuilder::Sphere(const Paint& p, const glm::mat4& place, float radius, int segments) {
    segments = std::max(segments, 4);
    // Half as many rings as segments, rounded down: 10 segments give 5 rings, and the minimum of 4
    // gives 2.
    const int rings = std::max(segments / 2, 2);
    const glm::vec3 inside = Apply(place, {0, 0, 0});
    auto at = [&](int ring, int seg) {
        const float v = kPi * ring / rings, u = 2 * kPi * seg / segments;
        return Apply(place, {std::sin(v) * std::sin(u) * radius, std::cos(v) * radius,
                             std::sin(v) * std::cos(u) * radius});
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int t = (s + 1) % segments;
            // All points of a pole ring coincide, so the first and last rings use triangles where
            // the others use quads.
            if (r == 0)
                Face(p, {at(0, s), at(1, s), at(1, t)}, inside);
            else if (r == rings - 1)
                Face(p, {at(r, s), at(r + 1, s), at(r, t)}, inside);
            else
                Face(p, {at(r, s), at(r + 1, s), at(r + 1, t), at(r, t)}, inside);
        }
}

void MeshBuilder::Ring(const Paint& p, const glm::mat4& place, float inner, float outer,
                       int segments) {
    segments = std::max(segments, 3);
    // "Inside" is below the ring, so every face points up.
    const glm::vec3 below = Apply(place, {0, -1, 0});
    for (int i = 0; i < segments; ++i) {
        const float a = 2 * kPi * i / segments, b = 2 * kPi * (i + 1) / segments;
        const glm::vec3 o0 = Apply(place, {std::sin(a) * outer, 0, std::cos(a) * outer});
        const glm::vec3 o1 = Apply(place, {std::sin(b) * outer, 0, std::cos(b) * outer});
        // With no hole the inner corners would meet at the centre, so each step is a single
        // triangle.
        if (inner <= 1e-4f) {
            Face(p, {Apply(place, {0, 0, 0}), o0, o1}, below);
            continue;
        }
        const glm::vec3 i0 = Apply(place, {std::sin(a) * inner, 0, std::cos(a) * inner});
        const glm::vec3 i1 = Apply(place, {std::sin(b) * inner, 0, std::cos(b) * inner});
        Face(p, {i0, o0, o1, i1}, below);
    }
}

}  // namespace modelgen
