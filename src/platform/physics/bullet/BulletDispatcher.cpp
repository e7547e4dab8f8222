#include "platform/physics/bullet/BulletDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace platform::physics::bullet {

BulletDispatcher::BulletDispatcher(btCollisionConfiguration* configuration, const PairRules& rules)
    : btCollisionDispatcher(configuration), rules(rules) {}

bool BulletDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return rules.Contact(a->getUserIndex(), b->getUserIndex()) &&
           btCollisionDispatcher::needsCollision(a, b);
}

bool BulletDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
    return rules.Contact(a->getUserIndex(), b->getUserIndex()) &&
           btCollisionDispatcher::needsResponse(a, b);
}

}  // namespace platform::physics::bullet
