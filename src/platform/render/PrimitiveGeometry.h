#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {

// Triangles of a built-in shape, each inside the unit cube around the origin: Cube 1 m on a
// side; Sphere 1 m across; Cylinder 1 m across and 1 m tall; Capsule 0.5 m across and 1 m tall;
// Cone with a 1 m base at y = -0.5 and its tip at y = +0.5; Plane 1 m square at y = 0 facing
// up. Normals point out, and so does (b - a) x (c - a) of every triangle a, b, c; flat faces
// have their own vertices so edges stay sharp.
struct PrimitiveGeometry {
    struct Vertex {
        Vector3 position;
        Vector3 normal;
    };
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;

    static PrimitiveGeometry Make(PrimitiveMesh mesh);
};

}  // namespace platform
