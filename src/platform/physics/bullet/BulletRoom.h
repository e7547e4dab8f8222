#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <vector>

#include "platform/physics/bullet/BulletMemory.h"

namespace platform::physics::bullet {

// Bullet's per-step arrays (the solver's bodies, rows and contacts, the world's body and joint
// lists) grow to exactly what a step asks, so a fight that keeps reaching new highs (a soldier
// falling as a ragdoll adds a dozen bodies and joints) would reach the heap in play. These give
// the arrays room for the whole world up front; the counts are bodies and joints, whether in the
// world yet or parked out of it.
class RoomySolver final : public btSequentialImpulseConstraintSolver {
public:
    void Reserve(int bodies, int jointRows, int joints, int contacts);
};

class RoomyDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void Reserve(int bodies, int joints);
};

// The blocks an array of `elementBytes` elements asks for while it doubles from `fromCapacity`
// (0: from empty) until it holds `toCapacity`, for `arrays` such arrays: for the arrays Bullet
// keeps private, which can only be given room in the allocator's lists.
void AddGrowth(std::vector<BulletBlocks>& needs, size_t elementBytes, size_t fromCapacity,
               size_t toCapacity, size_t arrays);

}  // namespace platform::physics::bullet
