#pragma once

#include <BulletCollision/CollisionShapes/btConcaveShape.h>
#include <LinearMath/btTransform.h>

#include "platform/physics/PhysicsTypes.h"

namespace platform::physics::bullet {

// The exact geometry of a body's shape after scale, in the frame of its shape centre. Spheres
// and capsules are "rounded segments": the points within `radius` of a segment along local Y
// of half length `halfSegment` (0 for a sphere).
struct ExactShape {
    ShapeType type = ShapeType::Sphere;
    float radius = 0.0f;
    float halfSegment = 0.0f;
    btVector3 halfExtents{0, 0, 0};
    const btConcaveShape* mesh = nullptr;
};

// Overlap tests on ExactShape pairs, touching counts as overlap. Allocation free.
//
// Sphere, capsule and sphere-box pairs are closed-form, as is box-box (separating axes). Capsule
// against box and everything against a triangle mesh go through GJK on the shapes without
// margins, which converges to within 1e-4 of the distance between the shape cores. Two meshes
// never overlap.
//
// `slack`, when asked for, is how far (m) the two cores may move relative to each other, summed
// over both, before the answer can change: the gap or the depth of the overlap. It is 0 where
// no closed form gives it (boxes with boxes, capsules with boxes, meshes).
class ExactOverlap {
public:
    static bool Test(const ExactShape& a, const btTransform& ta, const ExactShape& b,
                     const btTransform& tb, btScalar* slack = nullptr);

    // World-space bounds of the exact shape (meshes: of their scaled vertices).
    static void Bounds(const ExactShape& s, const btTransform& t, btVector3& min, btVector3& max);
};

}  // namespace platform::physics::bullet
