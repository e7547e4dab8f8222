#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <LinearMath/btTransform.h>

#include "platform/physics/bullet/ExactOverlap.h"

namespace platform::physics::bullet {

// Ray against one ExactShape. Spheres, capsules and boxes are closed-form (Bullet's own convex
// ray cast strays by millimetres near box edges); meshes use Bullet's triangle ray test, which
// hits both faces. A ray that starts inside a convex shape does not hit it.
class ExactRaycast {
public:
    struct Hit {
        btScalar distance = 0;  // along the unit direction
        btVector3 normal{0, 0, 0};
    };

    // `direction` is unit length; only hits with distance <= maxDistance count.
    static bool Cast(const ExactShape& shape, const btCollisionObject& object,
                     const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                     Hit& hit);
};

}  // namespace platform::physics::bullet
