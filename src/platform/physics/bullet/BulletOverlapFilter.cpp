/*
 * Decides for the broadphase whether a newly found pair is kept: both proxies lead to their
 * collision objects, whose user indices are the slots PairRules is asked about.
 */
#include "platform/physics/bullet/BulletOverlapFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace platform::physics::bullet {

bool BulletOverlapFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                  btBroadphaseProxy* b) const {
    const auto* objectA = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* objectB = static_cast<const btCollisionObject*>(b->m_clientObject);
    return rules.Contact(objectA->getUserIndex(), objectB->getUserIndex());
}

}  // namespace platform::physics::bullet
