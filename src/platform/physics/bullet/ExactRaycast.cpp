/*
 * Finds where a ray enters a shape and the surface normal there. Cast picks the solver by shape
 * type, places the shape with the collision object's world transform, and applies the distance
 * limit to whatever comes back. The convex solvers work on an endless ray and rely on a unit
 * direction for their results to be distances, while a mesh is tested by Bullet between two end
 * points.
 */
#include "platform/physics/bullet/ExactRaycast.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <cmath>
#include <limits>

namespace platform::physics::bullet {

namespace {

constexpr btScalar kParallel = btScalar(1e-9);

// Entry distance into the sphere, or false when the ray misses it or starts inside it.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
               btScalar& t) {
    const btVector3 m = o - c;
    const btScalar b = m.dot(d);
    const btScalar k = m.dot(m) - r * r;
    if (k <= 0) return false;  // inside or on the surface
    if (b > 0) return false;   // pointing away
    // With a unit direction the hit solves t*t + 2*b*t + k = 0, and the smaller root is the entry.
    // From 5 units before the centre of a sphere of radius 1, b = -5 and k = 24, so disc = 1 and t
    // = 4.
    const btScalar disc = b * b - k;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool RayCapsule(const btVector3& o, const btVector3& d, const btVector3& p, const btVector3& q,
                btScalar r, btScalar& best, btVector3& normal) {
    const btVector3 axisFull = q - p;
    const btScalar length = axisFull.length();
    {
        // Inside the capsule: no hit.
        const btScalar s = length > 0 ? btClamped((o - p).dot(axisFull) / (length * length),
                                                  btScalar(0), btScalar(1))
                                      : btScalar(0);
        // This has to come before the caps: an origin in the middle of the capsule lies outside
        // both cap spheres and would otherwise hit one from within.
        if ((o - (p + axisFull * s)).length2() <= r * r) return false;
    }
    bool any = false;
    best = std::numeric_limits<btScalar>::max();
    // Both caps are tested as whole spheres. An entry on the half hidden inside the capsule does
    // no harm, because the ray has then crossed the outer surface earlier and the smaller t wins.
    for (const btVector3& cap : {p, q}) {
        btScalar t;
        if (RaySphere(o, d, cap, r, t) && t < best) {
            best = t;
            normal = (o + d * t - cap) / r;
            any = true;
        }
    }
    if (length > 0) {
        const btVector3 a = axisFull / length;
        const btVector3 m = o - p;
        // Taking out the part along the axis turns the side into a circle of radius r, solved by
        // the same quadratic, here with a leading factor A because dPerp is not unit length.
        const btVector3 dPerp = d - a * d.dot(a);
        const btVector3 mPerp = m - a * m.dot(a);
        const btScalar A = dPerp.dot(dPerp);
        const btScalar B = mPerp.dot(dPerp);
        const btScalar C = mPerp.dot(mPerp) - r * r;
        const btScalar disc = B * B - A * C;
        // A ray along the axis makes A vanish and can enter only through a cap, so the division is
        // skipped.
        if (A > kParallel && disc >= 0) {
            const btScalar t = (-B - std::sqrt(disc)) / A;
            const btScalar s = (m + d * t).dot(a);
            // The circle stands for an endless cylinder; s keeps only hits between the two cap
            // centres.
            if (t >= 0 && s >= 0 && s <= length && t < best) {
                best = t;
                normal = (mPerp + dPerp * t) / r;
                any = true;
            }
        }
    }
    return any;
}

bool RayBox(const btVector3& o, const btVector3& d, const btTransform& t, const btVector3& half,
            btScalar& entry, btVector3& normal) {
    // In the box's frame each axis is a pair of parallel planes, and the ray is inside the box
    // while it is between all three pairs. The transpose undoes the rotation.
    const btVector3 lo = t.invXform(o);
    const btVector3 ld = t.getBasis().transpose() * d;
    btScalar tMin = -std::numeric_limits<btScalar>::max();
    btScalar tMax = std::numeric_limits<btScalar>::max();
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < kParallel) {
            // A ray parallel to a pair of faces never crosses them, so it either misses outright
            // or this axis sets no limit.
            if (std::fabs(lo[i]) > half[i]) return false;
            continue;
        }
        btScalar t1 = (-half[i] - lo[i]) / ld[i];
        btScalar t2 = (half[i] - lo[i]) / ld[i];
        btScalar s = -1;  // entering through the -half face
        if (t1 > t2) std::swap(t1, t2), s = 1;
        // The last plane entered is the real entry, and its axis and side give the normal. With
        // half extents of 1, local origin (-3, 0.5, 0) and direction +X, t1 = 2 and t2 = 4, so the
        // entry is 2 with normal -X.
        if (t1 > tMin) tMin = t1, axis = i, sign = s;
        tMax = std::min(tMax, t2);
        if (tMin > tMax) return false;
    }
    if (axis < 0 || tMin < 0) return false;  // parallel inside, starts inside, or behind
    btVector3 local(0, 0, 0);
    local[axis] = sign;
    entry = tMin;
    normal = t.getBasis() * local;
    return true;
}

}  // namespace

bool ExactRaycast::Cast(const ExactShape& shape, const btCollisionObject& object,
                        const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                        Hit& hit) {
    const btTransform& t = object.getWorldTransform();
    btScalar distance = 0;
    btVector3 normal(0, 0, 0);
    bool found = false;
    switch (shape.type) {
        case ShapeType::Sphere:
            found = RaySphere(origin, direction, t.getOrigin(), shape.radius, distance);
            if (found) normal = (origin + direction * distance - t.getOrigin()) / shape.radius;
            break;
        case ShapeType::Capsule: {
            const btVector3 axis = t.getBasis().getColumn(1) * shape.halfSegment;
            found = RayCapsule(origin, direction, t.getOrigin() - axis, t.getOrigin() + axis,
                               shape.radius, distance, normal);
            break;
        }
        case ShapeType::Box:
            found = RayBox(origin, direction, t, shape.halfExtents, distance, normal);
            break;
        case ShapeType::Mesh: {
            const btVector3 to = origin + direction * maxDistance;
            btCollisionWorld::ClosestRayResultCallback result(origin, to);
            btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), origin),
                                            btTransform(btQuaternion::getIdentity(), to),
                                            const_cast<btCollisionObject*>(&object),
                                            object.getCollisionShape(), t, result);
            found = result.hasHit();
            // Bullet reports a fraction of the segment from origin to end point: 0.25 with a
            // maxDistance of 40 is 10.
            distance = result.m_closestHitFraction * maxDistance;
            normal = result.m_hitNormalWorld.normalized();
            break;
        }
    }
    // The closed forms know nothing of maxDistance, so it is applied here. On a miss the caller's
    // hit is left as it was.
    if (!found || distance > maxDistance) return false;
    hit.distance = distance;
    hit.normal = normal;
    return true;
}

}  // namespace platform::physics::bullet
