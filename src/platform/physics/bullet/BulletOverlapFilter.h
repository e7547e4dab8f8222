#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

// Keeps a broadphase pair only when PairRules lets the two bodies touch, in place of Bullet's
// group/mask test. The filter only runs when a pair is first found, so the world makes the
// broadphase search again for the pairs of a body whenever a rule that concerns it changes.
class BulletOverlapFilter : public btOverlapFilterCallback {
public:
    explicit BulletOverlapFilter(const PairRules& rules) : rules(rules) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const PairRules& rules;
};

}  // namespace platform::physics::bullet
