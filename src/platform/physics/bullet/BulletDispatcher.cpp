/*
 * Gates Bullet's narrowphase and response through PairRules, finding each body's slot by its user
 * index, and keeps a count of contact manifolds per slot as Bullet makes and releases them.
 */
#include "platform/physics/bullet/BulletDispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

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

btPersistentManifold* BulletDispatcher::getNewManifold(const btCollisionObject* a,
                                                       const btCollisionObject* b) {
    // Both sides are counted, so either body can later tell that it has manifolds.
    Count(a, 1);
    Count(b, 1);
    return btCollisionDispatcher::getNewManifold(a, b);
}

void BulletDispatcher::releaseManifold(btPersistentManifold* manifold) {
    // Counted first, since the base call frees the manifold that names the two bodies.
    Count(manifold->getBody0(), -1);
    Count(manifold->getBody1(), -1);
    btCollisionDispatcher::releaseManifold(manifold);
}

void BulletDispatcher::Count(const btCollisionObject* body, int delta) {
    const int slot = body->getUserIndex();
    // Objects without a slot keep Bullet's default user index of -1.
    if (slot < 0) return;
    if (size_t(slot) >= manifoldCounts.size()) manifoldCounts.resize(size_t(slot) + 1, 0);
    manifoldCounts[slot] += delta;
}

}  // namespace platform::physics::bullet
