#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace modelgen {

// A flat colour of a model: glTF's base colour and emissive factors.
struct Paint {
    glm::vec4 color{1, 1, 1, 1};
    glm::vec3 emissive{0, 0, 0};
    bool operator<(const Paint& o) const;
};

// Triangles of one paint, flat shaded: every face has vertices of its own.
struct Surface {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<uint32_t> indices;
};

// Collects the faces of one node, one surface per paint (merged per material).
class MeshBuilder {
public:
    // A convex polygon; its normal is made to point away from `inside`.
    void Face(const Paint& paint, const std::vector<glm::vec3>& corners, const glm::vec3& inside);

    // Shapes in their own frame, placed by `place` (scale, turn, move). Sizes in metres.
    // A box, or with `top` smaller than its base a frustum (a wedge when one side is kept);
    // `topShift` moves the top face along z. `bevel` chamfers the top and bottom edges.
    void Box(const Paint& p, const glm::mat4& place, glm::vec3 size, glm::vec2 top, float topShift,
             float bevel);
    // Around the Y axis, from y = -length/2 to +length/2; radiusTop differs for a cone.
    void Cylinder(const Paint& p, const glm::mat4& place, float radius, float radiusTop,
                  float length, int segments);
    void Sphere(const Paint& p, const glm::mat4& place, float radius, int segments);
    // A flat ring at y = 0 facing up (inner 0 makes a disc).
    void Ring(const Paint& p, const glm::mat4& place, float inner, float outer, int segments);

    const std::map<Paint, Surface>& Surfaces() const { return surfaces; }
    bool empty() const { return surfaces.empty(); }

private:
    std::map<Paint, Surface> surfaces;
};

}  // namespace modelgen
