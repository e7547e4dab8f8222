/*
 * Picks Bullet's world as the concrete one, so callers hold only the interface.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/bullet/BulletPhysicsWorld.h"

namespace platform::physics {

std::unique_ptr<PhysicsWorld> PhysicsWorld::Create() {
    return std::make_unique<bullet::BulletPhysicsWorld>();
}

}  // namespace platform::physics
