/*
 * Turns peak counts into capacity ahead of time. The two Reserve methods reach arrays owned by
 * their Bullet base classes and make room without changing what those hold, apart from the
 * union-find, which is resized. AddGrowth touches no Bullet array and only appends block sizes to
 * a list.
 */
#include "platform/physics/bullet/BulletRoom.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace platform::physics::bullet {

void RoomySolver::Reserve(int bodies, int jointRows, int joints, int contacts) {
    m_tmpSolverBodyPool.reserve(bodies + 1);  // and the shared fixed body
    m_tmpSolverNonContactConstraintPool.reserve(jointRows);
    m_orderNonContactConstraintPool.reserve(jointRows);
    m_tmpConstraintSizesPool.reserve(joints);
    m_tmpSolverContactConstraintPool.reserve(contacts);
    m_orderTmpConstraintPool.reserve(contacts);
    m_tmpSolverContactFrictionConstraintPool.reserve(contacts);
    m_orderFrictionConstraintPool.reserve(contacts);
}

void RoomyDynamicsWorld::Reserve(int bodies, int joints) {
    m_collisionObjects.reserve(bodies);
    m_nonStaticRigidBodies.reserve(bodies);
    m_constraints.reserve(joints);
    m_sortedConstraints.reserve(joints);
    getSimulationIslandManager()->getUnionFind().allocate(bodies);
}

void AddGrowth(std::vector<BulletBlocks>& needs, size_t elementBytes, size_t fromCapacity,
               size_t toCapacity, size_t arrays) {
    // btAlignedObjectArray grows to twice its size when full, from one element.
    for (size_t capacity = fromCapacity; capacity < toCapacity;) {
        // The starting capacity itself is not listed, only the steps after it: going from 0 to 5
        // adds blocks of 1, 2, 4 and 8 elements, going from 4 to 5 adds just one of 8.
        capacity = capacity ? capacity * 2 : 1;
        needs.push_back({elementBytes * capacity, arrays});
    }
}

}  // namespace platform::physics::bullet
