#include "platform/render/PrimitiveGeometry.h"

#include <cmath>

namespace platform {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSlices = 32;  // around the Y axis
constexpr int kStacks = 16;  // pole to pole

using Vertex = PrimitiveGeometry::Vertex;

uint16_t Add(PrimitiveGeometry& g, Vector3 p, Vector3 n) {
    g.vertices.push_back(Vertex{p, n});
    return static_cast<uint16_t>(g.vertices.size() - 1);
}

// Two triangles over a, b, c, d in counter-clockwise order seen from the front.
void Quad(PrimitiveGeometry& g, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

// A flat square face from its centre and two half-edges with u x v pointing out.
void Face(PrimitiveGeometry& g, Vector3 centre, Vector3 u, Vector3 v) {
    const Vector3 n = glm::normalize(glm::cross(u, v));
    Quad(g, Add(g, centre - u - v, n), Add(g, centre + u - v, n), Add(g, centre + u + v, n),
         Add(g, centre - u + v, n));
}

void Cube(PrimitiveGeometry& g) {
    const float h = 0.5f;
    Face(g, {h, 0, 0}, {0, h, 0}, {0, 0, h});
    Face(g, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
    Face(g, {0, h, 0}, {0, 0, h}, {h, 0, 0});
    Face(g, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
    Face(g, {0, 0, h}, {h, 0, 0}, {0, h, 0});
    Face(g, {0, 0, -h}, {0, h, 0}, {h, 0, 0});
}

Vector3 Around(float angle, float radius, float y) {
    return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// A surface of revolution about Y through (radius, y) profile points, smooth around.
void Lathe(PrimitiveGeometry& g, const std::vector<Vector2>& profile,
           const std::vector<Vector2>& normals) {
    const uint16_t first = static_cast<uint16_t>(g.vertices.size());
    const int rings = static_cast<int>(profile.size());
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s <= kSlices; ++s) {
            const float a = 2 * kPi * s / kSlices;
            Add(g, Around(a, profile[r].x, profile[r].y),
                glm::normalize(Around(a, normals[r].x, normals[r].y)));
        }
    const int row = kSlices + 1;
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < kSlices; ++s) {
            const auto a = static_cast<uint16_t>(first + r * row + s);
            Quad(g, a, static_cast<uint16_t>(a + row), static_cast<uint16_t>(a + row + 1),
                 static_cast<uint16_t>(a + 1));
        }
}

// A flat disc at height y, facing up (+1) or down (-1).
void Disc(PrimitiveGeometry& g, float radius, float y, float facing) {
    const Vector3 n{0, facing, 0};
    const uint16_t centre = Add(g, {0, y, 0}, n);
    const uint16_t first = static_cast<uint16_t>(g.vertices.size());
    for (int s = 0; s <= kSlices; ++s) Add(g, Around(2 * kPi * s / kSlices, radius, y), n);
    for (int s = 0; s < kSlices; ++s) {
        const auto a = static_cast<uint16_t>(first + s), b = static_cast<uint16_t>(a + 1);
        if (facing > 0)
            g.indices.insert(g.indices.end(), {centre, a, b});
        else
            g.indices.insert(g.indices.end(), {centre, b, a});
    }
}

// Stacks [fromStack, toStack] of a sphere cut into kStacks, its centre raised by yShift.
void Sphere(PrimitiveGeometry& g, float radius, float yShift, int fromStack, int toStack) {
    std::vector<Vector2> profile, normals;
    for (int i = fromStack; i <= toStack; ++i) {
        const float t = kPi * i / kStacks;  // 0 at the top pole
        Vector2 n{std::sin(t), std::cos(t)};
        if (i == 0 || i == kStacks) n = {0, i == 0 ? 1.0f : -1.0f};  // exact poles
        normals.push_back(n);
        profile.push_back(n * radius + Vector2(0, yShift));
    }
    Lathe(g, profile, normals);
}

}  // namespace

PrimitiveGeometry PrimitiveGeometry::Make(PrimitiveMesh mesh) {
    PrimitiveGeometry g;
    switch (mesh) {
        case PrimitiveMesh::Cube:
            Cube(g);
            break;
        case PrimitiveMesh::Sphere:
            Sphere(g, 0.5f, 0, 0, kStacks);
            break;
        case PrimitiveMesh::Capsule: {
            // Two half-spheres of radius 0.25 joined by a 0.5 m tube.
            const int half = kStacks / 2;
            Sphere(g, 0.25f, 0.25f, 0, half);
            Lathe(g, {{0.25f, 0.25f}, {0.25f, -0.25f}}, {{1, 0}, {1, 0}});
            Sphere(g, 0.25f, -0.25f, half, kStacks);
            break;
        }
        case PrimitiveMesh::Cylinder:
            Lathe(g, {{0.5f, 0.5f}, {0.5f, -0.5f}}, {{1, 0}, {1, 0}});
            Disc(g, 0.5f, 0.5f, 1);
            Disc(g, 0.5f, -0.5f, -1);
            break;
        case PrimitiveMesh::Cone: {
            // The side leans in by the slope of a 1 m tall, 0.5 m radius cone.
            const Vector2 n = glm::normalize(Vector2(1, 0.5f));
            Lathe(g, {{0.0f, 0.5f}, {0.5f, -0.5f}}, {n, n});
            Disc(g, 0.5f, -0.5f, -1);
            break;
        }
        case PrimitiveMesh::Plane:
            Face(g, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
            break;
    }
    return g;
}

}  // namespace platform
