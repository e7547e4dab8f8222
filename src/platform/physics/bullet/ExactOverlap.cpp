/*
 * Decides whether two shapes touch by sending the pair to a test that fits its types. Meshes are
 * sorted out first and go to MeshConvex, which moves the other shape into the mesh's frame and
 * tests it triangle by triangle; then come round pairs, round against box, and last two boxes. In
 * these tests a round shape is a thin core plus a radius, and it overlaps when the core distance
 * is no more than the radius or radii. Nothing is kept between calls.
 */
#include "platform/physics/bullet/ExactOverlap.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace platform::physics::bullet {

namespace {

bool IsRound(const ExactShape& s) {
    return s.type == ShapeType::Sphere || s.type == ShapeType::Capsule;
}

struct Segment {
    btVector3 p, q;
};

// Column 1 of the basis is local Y in world space. A sphere has no half length, so both ends fall
// on its centre and it passes through the segment code as a point.
Segment CoreSegment(const ExactShape& s, const btTransform& t) {
    const btVector3 axis = t.getBasis().getColumn(1) * s.halfSegment;
    return {t.getOrigin() - axis, t.getOrigin() + axis};
}

// Squared distance between two segments (either may be a point). Real-Time Collision
// Detection, 5.1.9.
btScalar SegmentSegmentDistanceSq(const Segment& s1, const Segment& s2) {
    const btScalar eps = btScalar(1e-12);
    const btVector3 d1 = s1.q - s1.p;
    const btVector3 d2 = s2.q - s2.p;
    const btVector3 r = s1.p - s2.p;
    const btScalar a = d1.dot(d1);
    const btScalar e = d2.dot(d2);
    const btScalar f = d2.dot(r);
    btScalar s = 0, t = 0;
    // The degenerate cases come first because the divisions below need a and e, the squared
    // lengths, to be above zero.
    if (a <= eps && e <= eps) return r.dot(r);
    if (a <= eps) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= eps) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denom = a * e - b * b;
            // Parallel segments bring denom to about zero. The limit is scaled by a * e so that it
            // depends on the angle and not on the lengths. Any s will do as a start then, since t
            // is worked out from it next.
            s = denom > eps * a * e ? std::clamp((b * f - c * e) / denom, btScalar(0), btScalar(1))
                                    : btScalar(0);
            // When t leaves 0..1 it is pinned to that end, and s must be solved again for the
            // pinned point. Example: (0,0,0)-(2,0,0) against (3,1,0)-(3,3,0) gives s = 1.5,
            // clamped to 1, and t = -0.5, pinned to 0; s is again 1 and the squared distance is 2.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    const btVector3 c1 = s1.p + d1 * s;
    const btVector3 c2 = s2.p + d2 * t;
    return (c1 - c2).length2();
}

btScalar PointBoxDistanceSq(const btVector3& point, const btVector3& half, const btTransform& t) {
    const btVector3 local = t.invXform(point);
    btScalar d2 = 0;
    for (int i = 0; i < 3; ++i) {
        // Only axes on which the point is beyond the face add distance. With half extents of 1,
        // local (2, 0, 3) gives 1 + 0 + 4 = 5; a point inside gives 0.
        const btScalar excess = std::fabs(local[i]) - half[i];
        if (excess > 0) d2 += excess * excess;
    }
    return d2;
}

// Closest point on triangle abc to p. Real-Time Collision Detection, 5.1.5.
btVector3 ClosestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // The regions are ruled out in turn: corner a, corner b, edge ab, corner c, edge ac, edge bc,
    // and then the face. Later tests rely on the earlier returns, so the order matters.
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const btScalar sum = va + vb + vc;
    if (sum <= 0) return a;  // degenerate triangle: any vertex is as good as the formula
    const btScalar v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

// Separating-axis test of two oriented boxes. Real-Time Collision Detection, 4.4.1. The small
// epsilon keeps near-parallel edge axes from rejecting boxes that do overlap.
bool BoxBox(const btVector3& ea, const btTransform& ta, const btVector3& eb,
            const btTransform& tb) {
    const btMatrix3x3& A = ta.getBasis();
    const btMatrix3x3& B = tb.getBasis();
    btScalar R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = A.getColumn(i).dot(B.getColumn(j));
            AbsR[i][j] = std::fabs(R[i][j]) + btScalar(1e-6);
        }
    const btVector3 d = tb.getOrigin() - ta.getOrigin();
    // The offset is expressed along A's axes, so the first three tests can read it directly and
    // the others can combine it with R.
    const btScalar t[3] = {d.dot(A.getColumn(0)), d.dot(A.getColumn(1)), d.dot(A.getColumn(2))};
    btScalar ra, rb;
    for (int i = 0; i < 3; ++i) {
        ra = ea[i];
        rb = eb[0] * AbsR[i][0] + eb[1] * AbsR[i][1] + eb[2] * AbsR[i][2];
        // Strictly greater, here and in the tests below, so boxes that just touch count as
        // overlapping.
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        ra = ea[0] * AbsR[0][j] + ea[1] * AbsR[1][j] + ea[2] * AbsR[2][j];
        rb = eb[j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    // The last nine axes are the cross products of an edge of A with an edge of B. They are not
    // normalised: both sides of the comparison scale by the same length, so the result holds
    // without a square root.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            ra = ea[i1] * AbsR[i2][j] + ea[i2] * AbsR[i1][j];
            rb = eb[j1] * AbsR[i][j2] + eb[j2] * AbsR[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// True when the cores (shapes without margin) of two convex shapes are within `reach`.
bool CoresWithin(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                 const btTransform& tb, btScalar reach) {
    btGjkEpaSolver2::sResults result;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // GJK needs a starting direction, and coincident centres give none, so any fixed axis serves.
    if (guess.length2() < SIMD_EPSILON) guess.setValue(1, 0, 0);
    // Not separated means the cores intersect; a GJK failure only happens when they touch.
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, result)) return true;
    return result.distance <= reach;
}

btCapsuleShape CoreCapsule(const ExactShape& s) {
    // Bullet takes the full distance between the cap centres and keeps the radius as the margin.
    // Without margin only the segment is left, which is why callers pass the radius as the reach.
    return btCapsuleShape(s.radius, 2 * s.halfSegment);
}

btBoxShape CoreBox(const ExactShape& s) {
    btBoxShape box(s.halfExtents);
    // Bullet takes a box's margin out of its inside, so a non-zero one would shrink the core that
    // GJK sees. At zero the core is the full box.
    box.setMargin(0);
    return box;
}

// How far the centre lies inside the box, or 0 outside it.
btScalar PointBoxDepth(const btVector3& point, const btVector3& half, const btTransform& t) {
    const btVector3 local = t.invXform(point);
    btScalar depth = BT_LARGE_FLOAT;
    // The nearest face sets the depth: half extents (1, 2, 3) and local (0.5, 0, 0) give min(0.5,
    // 2, 3) = 0.5. Outside, at least one term is negative and the result is raised to 0.
    for (int i = 0; i < 3; ++i) depth = std::min(depth, half[i] - std::fabs(local[i]));
    return std::max(depth, btScalar(0));
}

bool RoundBox(const ExactShape& round, const btTransform& tr, const ExactShape& box,
              const btTransform& tb, btScalar* slack) {
    if (round.halfSegment <= 0) {
        const btScalar d2 = PointBoxDistanceSq(tr.getOrigin(), box.halfExtents, tb);
        // A centre outside the box has the gap or overlap at the surface as its slack. A centre
        // inside must first get out and then clear the radius: 0.2 deep with radius 1 gives 1.2.
        // The capsule path below leaves the value the caller set.
        if (slack) {
            *slack = d2 > 0 ? std::fabs(std::sqrt(d2) - round.radius)
                            : PointBoxDepth(tr.getOrigin(), box.halfExtents, tb) + round.radius;
        }
        return d2 <= round.radius * round.radius;
    }
    const btCapsuleShape capsule = CoreCapsule(round);
    const btBoxShape core = CoreBox(box);
    return CoresWithin(capsule, tr, core, tb, round.radius);
}

// Tests one convex shape, given in the mesh's frame, against each triangle near it; stops
// testing after the first hit.
class TriangleTester : public btTriangleCallback {
public:
    // Both arguments are kept by reference and must outlive the tester.
    TriangleTester(const ExactShape& shape, const btTransform& inMesh)
        : shape(shape), inMesh(inMesh) {}

    void processTriangle(btVector3* v, int, int) override {
        // The callback cannot end Bullet's walk over the mesh, so the remaining triangles still
        // arrive and are dropped here.
        if (hit) return;
        if (IsRound(shape) && shape.halfSegment <= 0) {
            const btVector3 c = ClosestPointOnTriangle(inMesh.getOrigin(), v[0], v[1], v[2]);
            hit = (c - inMesh.getOrigin()).length2() <= shape.radius * shape.radius;
            return;
        }
        // The vertices are already in the mesh's frame, so the triangle takes the identity and
        // only the shape carries a transform.
        const btTriangleShape triangle(v[0], v[1], v[2]);
        const btTransform identity = btTransform::getIdentity();
        if (IsRound(shape)) {
            const btCapsuleShape capsule = CoreCapsule(shape);
            hit = CoresWithin(capsule, inMesh, triangle, identity, shape.radius);
        } else {
            const btBoxShape box = CoreBox(shape);
            // A box has no radius to add, so its core must reach the triangle itself.
            hit = CoresWithin(box, inMesh, triangle, identity, 0);
        }
    }

    bool hit = false;

private:
    const ExactShape& shape;
    const btTransform& inMesh;
};

bool MeshConvex(const ExactShape& mesh, const btTransform& tm, const ExactShape& other,
                const btTransform& to) {
    const btTransform inMesh = tm.inverseTimes(to);
    btVector3 min, max;
    // Given the relative transform, Bounds yields a box in the mesh's frame, which is what
    // processAllTriangles uses to pick nearby triangles.
    ExactOverlap::Bounds(other, inMesh, min, max);
    TriangleTester tester(other, inMesh);
    mesh.mesh->processAllTriangles(&tester, min, max);
    return tester.hit;
}

}  // namespace

bool ExactOverlap::Test(const ExactShape& a, const btTransform& ta, const ExactShape& b,
                        const btTransform& tb, btScalar* slack) {
    // Cleared first so that the paths with no closed form report 0 without having to set it.
    if (slack) *slack = 0;
    const bool meshA = a.type == ShapeType::Mesh, meshB = b.type == ShapeType::Mesh;
    if (meshA && meshB) return false;
    if (meshA) return MeshConvex(a, ta, b, tb);
    if (meshB) return MeshConvex(b, tb, a, ta);
    if (IsRound(a) && IsRound(b)) {
        const btScalar reach = a.radius + b.radius;
        const btScalar d2 = SegmentSegmentDistanceSq(CoreSegment(a, ta), CoreSegment(b, tb));
        // Radii 1 and 0.5 with cores 2 apart give a slack of 0.5 and no overlap, as 4 > 2.25.
        if (slack) *slack = std::fabs(std::sqrt(d2) - reach);
        return d2 <= reach * reach;
    }
    // At most one shape is round from here on, and the other is a box. Overlap is symmetric, so
    // the arguments may be swapped to put the round one first.
    if (IsRound(a)) return RoundBox(a, ta, b, tb, slack);
    if (IsRound(b)) return RoundBox(b, tb, a, ta, slack);
    return BoxBox(a.halfExtents, ta, b.halfExtents, tb);
}

void ExactOverlap::Bounds(const ExactShape& s, const btTransform& t, btVector3& min,
                          btVector3& max) {
    if (s.type == ShapeType::Mesh) {
        s.mesh->getAabb(t, min, max);
        return;
    }
    btVector3 extent;
    if (IsRound(s)) {
        const btVector3 axis = t.getBasis().getColumn(1) * s.halfSegment;
        // The box around the segment, grown by the radius: half length 2 and radius 1 lying along
        // world X give (3, 1, 1).
        extent = axis.absolute() + btVector3(s.radius, s.radius, s.radius);
    } else {
        // Absolute values make each axis add its full reach whatever its sign. A unit half-extent
        // cube turned 45 degrees about Y gets about (1.41, 1, 1.41).
        extent = t.getBasis().absolute() * s.halfExtents;
    }
    min = t.getOrigin() - extent;
    max = t.getOrigin() + extent;
}

}  // namespace platform::physics::bullet
