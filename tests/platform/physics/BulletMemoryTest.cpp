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

// A field of soldiers whose ragdolls are built parked, as the pools build them, and fall one
// after another: each fall brings three bodies and two joints into a world that never held them.
struct Battlefield {
    PhysicsTestContext context;
    struct Ragdoll {
        BodyId torso, thighL, thighR;
    };
    std::vector<Ragdoll> ragdolls;

    Battlefield() {
        context.CreateFloor();
        for (int i = 0; i < 60; ++i)
            context.CreateCapsule({float(i % 10) * 3.0f - 15, 0.9f, float(i / 10) * 3.0f - 9}, 0.4f,
                                  1.8f, MotionType::Kinematic);
        for (int i = 0; i < 60; ++i) {
            const auto part = [&](float y) {
                BodyDesc desc;
                desc.shape = ShapeDesc::Capsule(0.15f, 0.8f);
                desc.motion = MotionType::Dynamic;
                desc.enabled = false;
                desc.position = {0, y, 0};
                return context.Create(desc);
            };
            Ragdoll r{part(1.3f), part(0.4f), part(0.4f)};
            for (BodyId thigh : {r.thighL, r.thighR}) {
                ConeTwistDesc joint;
                joint.a = r.torso;
                joint.b = thigh;
                joint.pivotA = {0, -0.45f, 0};
                joint.pivotB = {0, 0.45f, 0};
                joint.twistAxisA = joint.twistAxisB = {0, 1, 0};
                EXPECT_FALSE(context.World().AddConeTwist(joint).IsNull());
            }
            ragdolls.push_back(r);
        }
    }
    void Fall(int i) {
        const Ragdoll& r = ragdolls[i];
        const glm::vec3 at{float(i % 10) * 3.0f - 13.5f, 0, float(i / 10) * 3.0f - 9};
        const glm::quat upright(1, 0, 0, 0);
        context.World().SetPose(r.torso, at + glm::vec3(0, 1.3f, 0), upright);
        context.World().SetPose(r.thighL, at + glm::vec3(-0.1f, 0.4f, 0), upright);
        context.World().SetPose(r.thighR, at + glm::vec3(0.1f, 0.4f, 0), upright);
        for (BodyId part : {r.torso, r.thighL, r.thighR}) {
            context.World().SetEnabled(part, true);
            context.World().SetLinearVelocity(part, {1.5f, 0, 0.5f});
        }
    }
};

TEST(BulletMemory, RagdollsBuiltParkedFallInPlayWithoutCarving) {
    Battlefield field;
    field.context.Step();  // the first step makes room for every body and joint made so far
    const auto ready = BulletMemory();
    for (int i = 0; i < 60; ++i) {
        field.Fall(i);
        for (int s = 0; s < 5; ++s) field.context.Step();
    }
    for (int s = 0; s < 100; ++s) field.context.Step();
    EXPECT_GT(BulletMemory().inUse, ready.inUse);  // the fallen did take blocks
    EXPECT_EQ(BulletMemory().carved, ready.carved);
}

}  // namespace
}  // namespace platform::physics
