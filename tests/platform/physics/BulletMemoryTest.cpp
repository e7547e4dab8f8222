#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestContext.h"
#include "platform/physics/bullet/BulletMemory.h"

namespace platform::physics {
namespace {

using bullet::BulletMemory;

// A shot pool in a crowd: every step fifty pooled shot triggers leave the broadphase and fifty
// re-enter it at new places, among units that sense them.
struct ShotPool {
    PhysicsTestContext context;
    std::vector<BodyId> shots;
    size_t next = 0;

    ShotPool() {
        context.CreateFloor();
        for (int i = 0; i < 100; ++i)
            context.CreateCapsule({float(i % 10) * 4.0f - 18, 1, float(i / 10) * 4.0f - 18}, 0.4f,
                                  1.8f, MotionType::Kinematic);
        for (int i = 0; i < 400; ++i) {
            BodyId shot = context.CreateSphereTrigger({0, 1, 0}, 0.2f, MotionType::Kinematic);
            context.World().SetEnabled(shot, false);
            shots.push_back(shot);
        }
    }
    void Frame() {
        for (int i = 0; i < 50; ++i) {
            context.World().SetEnabled(shots[(next + 200) % shots.size()], false);
            const BodyId shot = shots[next];
            const float x = float((next * 7) % 40) - 20, z = float((next * 13) % 40) - 20;
            context.World().SetPose(shot, {x, 1, z}, glm::quat(1, 0, 0, 0));
            context.World().SetEnabled(shot, true);
            next = (next + 1) % shots.size();
        }
        context.Step();
    }
};

TEST(BulletMemory, PooledBodiesLeavingAndReenteringTheBroadphaseReuseTheirBlocks) {
    const auto before = BulletMemory();
    {
        ShotPool pool;
        for (int i = 0; i < 20; ++i) pool.Frame();
        const auto warm = BulletMemory();
        EXPECT_GT(warm.inUse, before.inUse);  // Bullet's blocks do come from the lists
        for (int i = 0; i < 200; ++i) pool.Frame();
        EXPECT_EQ(BulletMemory().carved, warm.carved);
    }
    // Everything the world took is back in the lists once it is gone.
    EXPECT_EQ(BulletMemory().inUse, before.inUse);
}

}  // namespace
}  // namespace platform::physics
