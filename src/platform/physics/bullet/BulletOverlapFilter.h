#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

// Replaces Bullet's group/mask test, which drops every static-kinematic pair (and so every
// trigger pair between two non-dynamic bodies). The filter only runs when a pair is first
// found, so the world makes the broadphase search again for the pairs of a body whenever a rule
// that concerns it changes.
class BulletOverlapFilter : public btOverlapFilterCallback {
public:
    explicit BulletOverlapFilter(const PairRules& rules) : rules(rules) {}

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    const PairRules& rules;
};

}  // namespace platform::physics::bullet
