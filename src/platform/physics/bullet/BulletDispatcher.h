#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <cstdint>
#include <vector>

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

    // Counted per body slot (the user index), so waking what a body touches walks the
    // manifolds only for a body that has some.
    btPersistentManifold* getNewManifold(const btCollisionObject* a,
                                         const btCollisionObject* b) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    // Room for this many slots, so counting does not allocate in play.
    void Reserve(size_t slots) {
        if (manifoldCounts.size() < slots) manifoldCounts.resize(slots, 0);
    }
    void ReserveManifolds(int count) { m_manifoldsPtr.reserve(count); }
    bool HasManifolds(uint32_t slot) const {
        return slot < manifoldCounts.size() && manifoldCounts[slot] > 0;
    }

private:
    void Count(const btCollisionObject* body, int delta);

    const PairRules& rules;
    std::vector<uint32_t> manifoldCounts;  // by slot
};

}  // namespace platform::physics::bullet
