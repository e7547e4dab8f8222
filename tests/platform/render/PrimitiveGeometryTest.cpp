/*
 * Builds each listed primitive and checks its raw vertices and indices. One pass over the vertices
 * gathers the bounding box and the centroid; a second pass over the triangles uses that centroid
 * to tell whether each one faces away from the middle and agrees with its vertex normals.
 */
#include "platform/render/PrimitiveGeometry.h"

#include <gtest/gtest.h>

using namespace platform;

// Every shape fills the unit cube it is sized by, and faces outwards: the lighting and any
// back-face culling depend on both.
TEST(PrimitiveGeometry, ShapesFitTheUnitCubeAndFaceOutwards) {
    struct Case {
        PrimitiveMesh mesh;
        Vector3 extent;  // size of the bounding box, metres
    };
    const Case cases[] = {
        {PrimitiveMesh::Cube, {1, 1, 1}},          {PrimitiveMesh::Sphere, {1, 1, 1}},
        {PrimitiveMesh::Capsule, {0.5f, 1, 0.5f}}, {PrimitiveMesh::Cylinder, {1, 1, 1}},
        {PrimitiveMesh::Cone, {1, 1, 1}},          {PrimitiveMesh::Plane, {1, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PrimitiveMeshName(c.mesh)));
        PrimitiveGeometry g = PrimitiveGeometry::Make(c.mesh);
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        // The bounds start inside out, so the first vertex replaces both.
        Vector3 lo(1e9f), hi(-1e9f), centroid(0);
        for (const auto& v : g.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            centroid += v.position;
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        }
        centroid /= static_cast<float>(g.vertices.size());
        EXPECT_NEAR(hi.x - lo.x, c.extent.x, 1e-3f);
        EXPECT_NEAR(hi.y - lo.y, c.extent.y, 1e-3f);
        EXPECT_NEAR(hi.z - lo.z, c.extent.z, 1e-3f);
        EXPECT_NEAR(lo.x + hi.x, 0, 1e-3f);

        int inward = 0, backwards = 0;
        for (size_t i = 0; i < g.indices.size(); i += 3) {
            ASSERT_LT(g.indices[i + 2], g.vertices.size());
            const auto& a = g.vertices[g.indices[i]];
            const auto& b = g.vertices[g.indices[i + 1]];
            const auto& d = g.vertices[g.indices[i + 2]];
            // The cross product follows the winding order: swapping two indices of a triangle
            // would flip it. Its length is twice the triangle's area, so a collapsed triangle
            // gives nearly zero and has no direction to test.
            const Vector3 n = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(n) < 1e-9f) continue;  // the pinched rows at a pole or tip
            const Vector3 mid = (a.position + b.position + d.position) / 3.0f;
            // A plane's centroid lies in the plane itself, so this product would be zero or
            // rounding noise; only the normals can judge it.
            if (c.mesh != PrimitiveMesh::Plane && glm::dot(n, mid - centroid) < 0) ++inward;
            // Only the sign matters, so the three normals are summed without averaging.
            if (glm::dot(n, a.normal + b.normal + d.normal) < 0) ++backwards;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_EQ(backwards, 0);
    }
}
