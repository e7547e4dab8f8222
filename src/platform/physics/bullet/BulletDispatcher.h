#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

// Runs Bullet's contact narrowphase only on solid pairs that PairRules lets touch. Trigger pairs
// never get a contact algorithm here (the world measures them itself), and a pair that stops
// counting keeps its old manifold unsolved until the broadphase drops it.
class BulletDispatcher : public btCollisionDispatcher {
public:
    BulletDispatcher(btCollisionConfiguration* configuration, const PairRules& rules);

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const PairRules& rules;
};

}  // namespace platform::physics::bullet
