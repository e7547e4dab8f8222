#pragma once

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Format.h"
#include "platform/navigation/NavWorld.h"

// Small navigation scenes shared by the navigation tests.
namespace platform::navtest {

inline constexpr glm::vec3 kBoxCentre{50.0f, 1.5f, 50.0f};
inline constexpr glm::vec3 kBoxHalf{4.0f, 1.5f, 4.0f};
// The mesh edge near the ground's edge at x = 100: the agent radius (0.5 m) in, and up to one
// more cell (0.5 m) where the drop filter takes the outermost row.
inline constexpr float kEdgeX = 99.25f;
inline constexpr float kEdgeSlack = 0.3f;
// Mesh heights are voxel tops: up to one cell height (0.2 m by default) above the ground.
inline constexpr float kHeightTolerance = 0.25f;

inline NavTriangles Quad(float x0, float z0, float x1, float z1, float y = 0.0f) {
    NavTriangles t;
    t.vertices = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    t.indices = {0, 1, 2, 0, 2, 3};
    return t;
}

// A closed box surface, 12 triangles, faces outward.
inline NavTriangles BoxMesh(const glm::vec3& centre, const glm::vec3& half) {
    NavTriangles t;
    for (int i = 0; i < 8; ++i)
        t.vertices.push_back(centre +
                             half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    t.indices = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    return t;
}

// 100 x 100 m of flat ground at y = 0 from the origin, with an 8 x 3 x 8 m box in the middle.
inline NavBuildInput GroundWithBox() {
    NavBuildInput in;
    in.walkable = Quad(0, 0, 100, 100);
    in.obstacleBoxes.push_back({kBoxCentre, kBoxHalf, 0.0f});
    return in;
}

// The same, plus a 10 x 10 m island at x 110..120 that no path reaches.
inline NavBuildInput GroundWithBoxAndIsland() {
    NavBuildInput in = GroundWithBox();
    const NavTriangles island = Quad(110, 45, 120, 55);
    for (uint32_t i : island.indices)
        in.walkable.indices.push_back(static_cast<uint32_t>(in.walkable.vertices.size()) + i);
    in.walkable.vertices.insert(in.walkable.vertices.end(), island.vertices.begin(),
                                island.vertices.end());
    return in;
}

// How far `p` is outside the footprint of an axis-aligned box, seen from above; negative inside.
inline float OutsideFootprint(const glm::vec3& p, const glm::vec3& centre, const glm::vec3& half) {
    const glm::vec2 d =
        glm::abs(glm::vec2(p.x - centre.x, p.z - centre.z)) - glm::vec2(half.x, half.z);
    const float outside = glm::length(glm::max(d, glm::vec2(0.0f)));
    return outside > 0.0f ? outside : std::max(d.x, d.y);
}

inline float Across(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// A point as the navigation log writes it.
inline std::string LogPoint(const glm::vec3& p) {
    auto cm = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    return Format("({0}, {1}, {2})", cm(p.x), cm(p.y), cm(p.z));
}

}  // namespace platform::navtest
