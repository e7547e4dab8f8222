#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

// Runs Bullet's contact narrowphase only on pairs that PairRules lets touch. A pair that stops
// counting (a body disabled, layers that stop colliding) keeps its old manifold, but unsolved,
// until the broadphase drops the pair.
class BulletDispatcher : public btCollisionDispatcher {
public:
    BulletDispatcher(btCollisionConfiguration* configuration, const PairRules& rules);

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    const PairRules& rules;
};

}  // namespace platform::physics::bullet
