/*
 * Exercises rigid bodies through the PhysicsWorld interface: motion, sleep, forces, locks,
 * scaling, layers, surface response and the refusal of bad input. Each test owns a
 * PhysicsTestContext, makes bodies through its helpers or a filled BodyDesc, advances time with
 * Step or Simulate, and compares the poses and velocities read back with hand-worked figures.
 * Table-driven tests make a new context for each row, so no body or layer setting carries over
 * from one row to the next. Several tests first simulate about three seconds to let a body fall
 * asleep, because a change to the world must then wake it before it can have any effect.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include <glm/gtc/constants.hpp>

#include "PhysicsTestContext.h"
#include "platform/core/Log.h"

namespace platform::physics {

namespace {

// Turns the body's own +y into world space. The y of the result is the cosine of the tilt: 1 when
// upright, 0 when lying on a side, 0.5 at 60 degrees.
glm::vec3 Up(const glm::quat& q) {
    return q * glm::vec3(0, 1, 0);
}

}  // namespace

// Follows one box through awake, asleep and woken. The bounds leave slack for the solver: after
// 0.5 s a free fall covers about 1.23 m, which puts the centre near 1.77, under the limit of 2.
TEST(PhysicsBody, DynamicBoxFallsRestsOnTheFloorAndSleeps) {
    PhysicsTestContext c;
    c.CreateFloor();
    const BodyId box = c.CreateBox({0, 3, 0}, {1, 1, 1}, MotionType::Dynamic);
    c.Simulate(0.5f);
    EXPECT_LT(c.Position(box).y, 3.0f - 1.0f);  // falling under gravity: 0.5 * 9.81 * 0.25
    EXPECT_FALSE(c.World().IsSleeping(box));
    // Long enough to land, settle and then lie still for the time that sleeping requires. The unit
    // box ends with its centre half its height above the floor's top at y = 0.
    c.Simulate(3.5f);
    EXPECT_NEAR(c.Position(box).y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(c.World().GetLinearVelocity(box)), 0.0f, 0.01f);
    EXPECT_TRUE(c.World().IsSleeping(box));
    EXPECT_TRUE(c.World().WakeUp(box));
    EXPECT_FALSE(c.World().IsSleeping(box));
}

// A sleeping body is not simulated, so whatever removes its support has to wake it, or it would
// hang in the air. Each row removes the support by a different call.
TEST(PhysicsBody, WhatASleepingBodyRestsOnCanBeTakenAway) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId floor)> takeAway;
    };
    // The last row works on the layer pair instead of the floor: the box is on layer 0 and the
    // floor is created on layer 4, so switching off 0 against 4 ends their contact without
    // touching either body.
    const Case cases[] = {
        {"floor disabled", [](PhysicsWorld& w, BodyId f) { w.SetEnabled(f, false); }},
        {"floor destroyed", [](PhysicsWorld& w, BodyId f) { w.DestroyBody(f); }},
        {"floor moved down",
         [](PhysicsWorld& w, BodyId f) {
             w.SetPose(f, {0, -5, 0}, glm::quat(1, 0, 0, 0));
         }},
        {"floor becomes a trigger", [](PhysicsWorld& w, BodyId f) { w.SetTrigger(f, true); }},
        {"layers stop colliding", [](PhysicsWorld& w, BodyId) { w.SetLayersCollide(0, 4, false); }},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        const BodyId floor = c.CreateFloor(4);
        const BodyId box = c.CreateBox({0, 0.5f, 0}, {1, 1, 1}, MotionType::Dynamic);
        c.Simulate(3.0f);
        // Without this the row would prove nothing, as a box that is still awake falls anyway.
        ASSERT_TRUE(c.World().IsSleeping(box)) << tc.name;
        tc.takeAway(c.World(), floor);
        c.Simulate(0.5f);
        // The bound also limits how late the box may wake. Free fall from 0.5 reaches -0.5 after
        // about 0.45 s, and 0.5 s brings it to about -0.73, so only a couple of steps may pass
        // before it moves.
        EXPECT_LT(c.Position(box).y, -0.5f) << tc.name;
    }
}

// A static body moved step after step while nothing dynamic is about is still where it stands
// for whatever comes to meet it: a ray at once, and a dynamic body made, enabled or turned
// dynamic later, which lands on it rather than falling through where it was.
TEST(PhysicsBody, StaticBodyMovedWhileNothingMovesIsMetWhereItIs) {
    struct Case {
        const char* name;
        // Makes the ball and returns it already dynamic and enabled. Each row takes a different
        // route to that state, since each route is a separate moment at which the world must know
        // the slab's current place.
        std::function<BodyId(PhysicsTestContext&)> ball;  // a dynamic ball above (0, 0, 40)
    };
    const Case cases[] = {
        {"made",
         [](PhysicsTestContext& c) {
             return c.CreateSphere({0, 3, 40}, 0.5f, MotionType::Dynamic);
         }},
        {"enabled",
         [](PhysicsTestContext& c) {
             BodyDesc d;
             d.shape = ShapeDesc::Sphere(0.5f);
             d.motion = MotionType::Dynamic;
             d.mass = 1;
             d.position = {0, 3, 40};
             d.enabled = false;
             // The step between creation and enabling lets the world run once with the ball
             // present but disabled, so the enabling is tested apart from the creation.
             const BodyId id = c.Create(d);
             c.Step();
             c.World().SetEnabled(id, true);
             return id;
         }},
        {"turned dynamic",
         [](PhysicsTestContext& c) {
             // Being kinematic, the ball stays at y = 3 during the step and begins to fall only
             // once it is switched.
             const BodyId id = c.CreateSphere({0, 3, 40}, 0.5f, MotionType::Kinematic);
             c.Step();
             c.World().SetKinematic(id, false);
             return id;
         }},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        const BodyId slab = c.CreateBox({0, 0, 0}, {4, 1, 4}, MotionType::Static);
        // The slab moves 1 m per step with no dynamic body in the world. It is 4 m long in z, so
        // after 30 steps it covers z 28 to 32 and has left its starting place entirely.
        for (int i = 1; i <= 30; ++i) {
            c.World().SetPose(slab, {0, 0, float(i)}, glm::quat(1, 0, 0, 0));
            c.Step();
        }
        RayHit hit;
        // The ray is cast with no further step after the last move and runs from y = 5 down to y =
        // -5, through the slab's top at 0.5.
        ASSERT_TRUE(c.World().Raycast({0, 5, 30}, {0, -1, 0}, 10, ~0u, &hit)) << tc.name;
        EXPECT_EQ(hit.body, slab) << tc.name;
        for (int i = 31; i <= 40; ++i) {
            c.World().SetPose(slab, {0, 0, float(i)}, glm::quat(1, 0, 0, 0));
            c.Step();
        }
        const BodyId ball = tc.ball(c);
        c.Simulate(2.0f);
        // The slab's top at 0.5 plus the ball's radius of 0.5 gives 1.0. A ball that missed the
        // slab would be far below after 2 s, as this scene has no floor.
        EXPECT_NEAR(c.Position(ball).y, 1.0f, 0.05f) << tc.name << ": rests on the slab";
        // At z = 40 the slab covers z 38 to 42, so the earlier ray must find nothing at z = 30.
        // The hit pointer may be null when only the yes or no matters.
        EXPECT_FALSE(c.World().Raycast({0, 5, 30}, {0, -1, 0}, 10, ~0u, nullptr)) << tc.name;
    }
}

// Tells the four modes apart by two questions: does mass divide the push, and does it act at once
// or over the next step? Force and Acceleration wait for the step and scale with its length,
// giving 0.04 and 0.08 m/s. Impulse and VelocityChange show at once, giving 2 and 4 m/s.
TEST(PhysicsBody, ForceModes) {
    struct Case {
        ForceMode mode;
        float velocityAtOnce;
        float velocityAfterStep;
    };
    // Mass 2 kg, push of 4 along x, one 0.02 s step, no gravity.
    const Case cases[] = {
        {ForceMode::Force, 0.0f, 4.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 0.0f, 4.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 2.0f},
        {ForceMode::VelocityChange, 4.0f, 4.0f},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        c.World().SetGravity({0, 0, 0});
        BodyDesc desc;
        desc.shape = ShapeDesc::Box({1, 1, 1});
        desc.motion = MotionType::Dynamic;
        desc.mass = 2.0f;
        const BodyId box = c.Create(desc);
        ASSERT_TRUE(c.World().AddForce(box, {4, 0, 0}, tc.mode));
        EXPECT_NEAR(c.World().GetLinearVelocity(box).x, tc.velocityAtOnce, 1e-5f) << int(tc.mode);
        c.Step();
        EXPECT_NEAR(c.World().GetLinearVelocity(box).x, tc.velocityAfterStep, 1e-5f)
            << int(tc.mode);
        // Forces act for one step only.
        c.Step();
        // If the push stayed on the body, the Force row would read 0.08 here instead of 0.04.
        EXPECT_NEAR(c.World().GetLinearVelocity(box).x, tc.velocityAfterStep, 1e-5f)
            << int(tc.mode);
    }
}

// The same blow is struck with and without the lock on x and z. The unlocked row shows that the
// blow is strong enough to topple the box, without which the locked row would prove little.
TEST(PhysicsBody, RotationLockKeepsAPushedTankUpright) {
    struct Case {
        glm::bvec3 lock;
        bool upright;
    };
    const Case cases[] = {{{true, false, true}, true}, {{false, false, false}, false}};
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        c.CreateFloor();
        BodyDesc desc;
        desc.shape = ShapeDesc::Box({1, 2, 1}, {0, 1, 0});  // origin at the bottom face
        desc.motion = MotionType::Dynamic;
        desc.lockRotation = tc.lock;
        const BodyId tank = c.Create(desc);
        c.Simulate(0.2f);
        // A blast against the top edge.
        c.World().AddForceAtPoint(tank, {6, 0, 0}, {0, 2, 0}, ForceMode::Impulse);
        c.Simulate(2.0f);
        const float upright = Up(c.Rotation(tank)).y;
        if (tc.upright) {
            // A cosine of 0.999 allows about 2.6 degrees of lean, while the 0.5 for the unlocked
            // box asks for more than 60 degrees.
            EXPECT_GT(upright, 0.999f);
            EXPECT_GT(c.Position(tank).x, 1.0f);  // the blast moved it instead
        } else {
            EXPECT_LT(upright, 0.5f);
        }
    }
}

TEST(PhysicsBody, LockedTankStillTurnsAboutY) {
    PhysicsTestContext c;
    c.World().SetGravity({0, 0, 0});
    BodyDesc desc;
    desc.shape = ShapeDesc::Box({2, 1, 3});
    desc.motion = MotionType::Dynamic;
    desc.lockRotation = {true, false, true};
    const BodyId tank = c.Create(desc);
    // VelocityChange ignores inertia, so the box's unequal sides do not alter the result. The
    // locked x and z parts are dropped and y passes through exactly, which is why the comparison
    // needs no tolerance.
    c.World().AddTorque(tank, {5, 3, 5}, ForceMode::VelocityChange);
    EXPECT_EQ(c.World().GetAngularVelocity(tank), glm::vec3(0, 3, 0));
    c.Simulate(0.5f);
    EXPECT_GT(Up(c.Rotation(tank)).y, 0.9999f);
}

// Every call on a destroyed or null handle must report failure and change nothing: setters return
// false and getters return a neutral value such as 0 or -1.
TEST(PhysicsBody, StaleHandlesAreRefused) {
    PhysicsTestContext c;
    const BodyId gone = c.CreateBox({0, 0, 0}, {1, 1, 1}, MotionType::Dynamic);
    const BodyId anchor = c.CreateBox({0, 5, 0}, {1, 1, 1}, MotionType::Static);
    HingeDesc hinge;
    hinge.a = anchor;
    hinge.b = gone;
    const ConstraintId joint = c.World().AddHinge(hinge);
    ASSERT_TRUE(joint);
    ASSERT_TRUE(c.World().DestroyBody(gone));
    // Made right after the destruction to give the world a chance to reuse the freed place. The
    // old handle must still differ from the new one, or stale calls would reach the wrong body.
    const BodyId reused = c.CreateBox({0, 0, 0}, {1, 1, 1}, MotionType::Dynamic);
    EXPECT_NE(reused, gone);

    for (const BodyId id : {gone, BodyId{}}) {
        PhysicsWorld& w = c.World();
        // An unlikely value, so that the later check on p can show that a failed GetPose leaves
        // its outputs alone.
        glm::vec3 p(7);
        glm::quat q(1, 0, 0, 0);
        EXPECT_FALSE(w.IsValid(id));
        EXPECT_FALSE(w.DestroyBody(id));
        EXPECT_FALSE(w.SetEnabled(id, true));
        EXPECT_FALSE(w.IsEnabled(id));
        EXPECT_FALSE(w.SetPose(id, p, q));
        EXPECT_FALSE(w.MoveKinematic(id, p, q));
        EXPECT_FALSE(w.GetPose(id, p, q));
        EXPECT_EQ(p, glm::vec3(7));
        EXPECT_FALSE(w.SetScale(id, {1, 1, 1}));
        EXPECT_FALSE(w.SetLinearVelocity(id, {1, 0, 0}));
        EXPECT_FALSE(w.SetAngularVelocity(id, {1, 0, 0}));
        EXPECT_EQ(w.GetLinearVelocity(id), glm::vec3(0));
        EXPECT_FALSE(w.AddForce(id, {1, 0, 0}, ForceMode::Impulse));
        EXPECT_FALSE(w.AddForceAtPoint(id, {1, 0, 0}, {0, 0, 0}, ForceMode::Impulse));
        EXPECT_FALSE(w.AddTorque(id, {1, 0, 0}, ForceMode::Impulse));
        EXPECT_FALSE(w.WakeUp(id));
        EXPECT_FALSE(w.IsSleeping(id));
        EXPECT_FALSE(w.SetKinematic(id, true));
        EXPECT_FALSE(w.SetTrigger(id, true));
        EXPECT_FALSE(w.SetLayer(id, 1));
        EXPECT_EQ(w.GetLayer(id), -1);
        EXPECT_FALSE(w.SetGravityEnabled(id, false));
        EXPECT_EQ(w.GetUser(id), 0u);
        // The stale handle is tried as end a here and as end b after the loop, because both ends
        // have to be checked.
        HingeDesc onStale;
        onStale.a = id;
        onStale.b = anchor;
        EXPECT_FALSE(w.AddHinge(onStale));
    }
    hinge.b = gone;
    EXPECT_FALSE(c.World().AddHinge(hinge));
    // The joint went with its body.
    EXPECT_FALSE(c.World().IsValid(joint));
    EXPECT_FALSE(c.World().RemoveConstraint(joint));
    EXPECT_TRUE(c.World().IsValid(reused));
    // Stepping once more shows that the world still runs after the removed body, its joint and all
    // the refused calls.
    c.Simulate(0.1f);
}

TEST(PhysicsBody, InvalidDescriptionsAreRefusedWithAReason) {
    const std::array<glm::vec3, 3> vertices = {glm::vec3(0), glm::vec3(1, 0, 0),
                                               glm::vec3(0, 0, 1)};
    // Only three vertices exist, so index 3 is one past the last.
    const std::array<uint32_t, 3> badIndices = {0, 1, 3};
    const std::array<uint32_t, 3> indices = {0, 1, 2};
    struct Case {
        const char* name;
        // Breaks one thing in an otherwise default description, so the logged reason can be tied
        // to that fault.
        std::function<void(BodyDesc&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"zero radius", [](BodyDesc& d) { d.shape = ShapeDesc::Sphere(0); }, "radius"},
        {"flat box",
         [](BodyDesc& d) {
             d.shape = ShapeDesc::Box({1, 0, 1});
         },
         "box size"},
        {"capsule without height", [](BodyDesc& d) { d.shape = ShapeDesc::Capsule(1, 0); },
         "capsule"},
        {"layer 32", [](BodyDesc& d) { d.layer = 32; }, "layer"},
        {"massless dynamic",
         [](BodyDesc& d) {
             d.motion = MotionType::Dynamic;
             d.mass = 0;
         },
         "mass"},
        {"dynamic mesh",
         [&](BodyDesc& d) {
             d.motion = MotionType::Dynamic;
             // Uses the good indices, which leaves the dynamic motion as the sole ground for
             // refusal.
             d.shape = ShapeDesc::Mesh(vertices, indices);
         },
         "mesh cannot be dynamic"},
        {"mesh index out of range",
         [&](BodyDesc& d) { d.shape = ShapeDesc::Mesh(vertices, badIndices); }, "mesh index"},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        // Has to exist before CreateBody runs, as the reason is reported through the log and not
        // by the return value.
        LogCapture log;
        BodyDesc desc;
        tc.spoil(desc);
        EXPECT_FALSE(c.World().CreateBody(desc)) << tc.name;
        EXPECT_TRUE(log.Contains(tc.reason)) << tc.name;
    }
}

// MoveKinematic treats the move as travel during the next step, so the body has a velocity: 0.1 m
// in one 0.02 s step is 5 m/s. SetPose places the body elsewhere and leaves it at rest, even over
// 50 m. Triggers follow the same rules.
TEST(PhysicsBody, SetPoseTeleportsAndMoveKinematicCarriesVelocity) {
    PhysicsTestContext c;
    c.World().SetGravity({0, 0, 0});
    const glm::quat q(1, 0, 0, 0);
    for (bool trigger : {false, true}) {
        BodyDesc desc;
        desc.shape = ShapeDesc::Box({1, 1, 1});
        desc.motion = MotionType::Kinematic;
        desc.trigger = trigger;
        const BodyId mover = c.Create(desc);
        c.World().MoveKinematic(mover, {0.1f, 0, 0}, q);
        c.Step();
        EXPECT_NEAR(c.World().GetLinearVelocity(mover).x, 0.1f / PhysicsTestContext::kStep, 1e-3f)
            << trigger;
        c.World().SetPose(mover, {50, 0, 0}, q);
        c.Step();
        EXPECT_EQ(c.World().GetLinearVelocity(mover), glm::vec3(0)) << trigger;
        EXPECT_EQ(c.Position(mover), glm::vec3(50, 0, 0)) << trigger;
    }

    const BodyId ball = c.CreateSphere({0, 0, 0}, 0.5f, MotionType::Dynamic);
    c.World().SetLinearVelocity(ball, {3, 0, 0});
    c.World().AddForce(ball, {100, 0, 0}, ForceMode::Force);
    // The teleport must discard both the velocity and the force still waiting for the step. The 3
    // m/s alone would carry the ball 0.06 m in one step, far over the tolerance of 1e-6.
    c.World().SetPose(ball, {0, 4, 0}, q);
    c.Step();
    EXPECT_LT(glm::distance(c.Position(ball), glm::vec3(0, 4, 0)), 1e-6f);
    // Refused because the ball is dynamic, and its motion belongs to the solver.
    EXPECT_FALSE(c.World().MoveKinematic(ball, {1, 1, 1}, q));
}

TEST(PhysicsBody, MovingKinematicBodyPushesDynamicOnes) {
    PhysicsTestContext c;
    c.CreateFloor();
    const BodyId pusher = c.CreateBox({-2, 0.5f, 0}, {1, 1, 1}, MotionType::Kinematic);
    const BodyId crate = c.CreateBox({0, 0.5f, 0}, {1, 1, 1}, MotionType::Dynamic);
    c.Simulate(3.0f);  // the crate settles and sleeps
    for (int i = 1; i <= 100; ++i) {
        // Moves 0.04 m per step, which is 2 m/s. The faces meet once the pusher's centre reaches
        // -1, after 25 steps, and the contact then has to wake the sleeping crate. The pusher ends
        // at x = 2.
        c.World().MoveKinematic(pusher, {-2 + 0.04f * i, 0.5f, 0}, glm::quat(1, 0, 0, 0));
        c.Step();
    }
    EXPECT_GT(c.Position(crate).x, 1.5f);
}

// The shape is offset from the body's origin, so the engine's centre and the reported position
// differ. Position must return the origin given in the description, under scale and rotation
// alike.
TEST(PhysicsBody, PoseIsTheOriginNotTheShapeCentre) {
    PhysicsTestContext c;
    BodyDesc desc;
    desc.shape = ShapeDesc::Box({1, 1, 1}, {0, 1, 0});
    desc.scale = {1, 2, 1};
    desc.position = {3, 0, 0};
    desc.rotation = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0));
    const BodyId body = c.Create(desc);
    const glm::vec3 p = c.Position(body);
    EXPECT_NEAR(glm::distance(p, desc.position), 0.0f, 1e-5f);
    // Scaled offset (0, 2, 0) turned onto +z: the box is 1 x 2 x 1, so it spans z 1..3.
    std::vector<BodyId> hits;
    c.World().OverlapSphere({3, 0, 2.95f}, 0.01f, kAllLayers, hits);
    EXPECT_EQ(hits.size(), 1u);
    c.World().OverlapSphere({3, 0, 3.05f}, 0.01f, kAllLayers, hits);
    EXPECT_TRUE(hits.empty());
    // The probe reaches only to z = 0.91, short of the near face at 1, which shows that the whole
    // box moved out and did not merely grow.
    c.World().OverlapSphere({3, 0, 0.9f}, 0.01f, kAllLayers, hits);
    EXPECT_TRUE(hits.empty());

    // Rescaling changes the offset as well as the size: the centre is now 1 m out and the box is 1
    // m long, so it spans z 0.5 to 1.5 while the origin stays put.
    ASSERT_TRUE(c.World().SetScale(body, {1, 1, 1}));
    EXPECT_NEAR(glm::distance(c.Position(body), desc.position), 0.0f, 1e-5f);
    c.World().OverlapSphere({3, 0, 1.45f}, 0.01f, kAllLayers, hits);
    EXPECT_EQ(hits.size(), 1u);
    c.World().OverlapSphere({3, 0, 1.55f}, 0.01f, kAllLayers, hits);
    EXPECT_TRUE(hits.empty());
}

// Round shapes cannot stretch unevenly, so each has a rule for picking its scale. The sphere takes
// the largest magnitude, ignoring sign: 1 x |-3| = 3. The capsule's radius takes the larger of x
// and z: 0.5 x 2 = 1, even along x. Its height includes the caps: 4 x 2 = 8, so the top is at y =
// 4. The short capsule would be 1 high with a radius of 1.5, so it becomes a sphere of radius 1.5.
TEST(PhysicsBody, ScaleRulesPerShape) {
    struct Case {
        const char* name;
        ShapeDesc shape;
        glm::vec3 scale;
        glm::vec3 inside, outside;  // probe points just within / beyond the scaled surface
    };
    const Case cases[] = {
        {"sphere takes the largest axis",
         ShapeDesc::Sphere(1),
         {1, 1, -3},
         {2.95f, 0, 0},
         {3.05f, 0, 0}},
        {"capsule radius from x and z",
         ShapeDesc::Capsule(0.5f, 4),
         {1, 1, 2},
         {0.95f, 0, 0},
         {1.05f, 0, 0}},
        {"capsule height from y",
         ShapeDesc::Capsule(0.5f, 4),
         {1, 2, 1},
         {0, 3.95f, 0},
         {0, 4.05f, 0}},
        {"short capsule becomes a sphere",
         ShapeDesc::Capsule(0.5f, 2),
         {3, 0.5f, 3},
         {0, 1.45f, 0},
         {0, 1.55f, 0}},
        {"box per axis", ShapeDesc::Box({1, 1, 1}), {4, 1, 1}, {1.95f, 0, 0}, {2.05f, 0, 0}},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        BodyDesc desc;
        desc.shape = tc.shape;
        desc.scale = tc.scale;
        c.Create(desc);
        std::vector<BodyId> hits;
        // A radius of 0 makes the overlap a point test, so the two probes pin the surface to
        // within 0.05 m on either side.
        c.World().OverlapSphere(tc.inside, 0.0f, kAllLayers, hits);
        EXPECT_EQ(hits.size(), 1u) << tc.name;
        c.World().OverlapSphere(tc.outside, 0.0f, kAllLayers, hits);
        EXPECT_TRUE(hits.empty()) << tc.name;
    }
}

// The world's gravity must not override a body that has opted out, neither at the start nor when
// it is changed later. The floating box is compared exactly because nothing at all should act on
// it.
TEST(PhysicsBody, GravityPerBodyAndPerWorld) {
    PhysicsTestContext c;
    c.CreateFloor();
    const BodyId floating = c.CreateBox({5, 5, 0}, {1, 1, 1}, MotionType::Dynamic);
    c.World().SetGravityEnabled(floating, false);
    const BodyId resting = c.CreateBox({0, 0.5f, 0}, {1, 1, 1}, MotionType::Dynamic);
    c.Simulate(3.0f);
    EXPECT_EQ(c.Position(floating).y, 5.0f);
    ASSERT_TRUE(c.World().IsSleeping(resting));
    // Sleeping bodies get the new gravity too.
    c.World().SetGravity({0, 9.81f, 0});
    // Half a second of upward pull lifts the box about 1.23 m, from 0.5 to about 1.73, provided
    // the change has woken it.
    c.Simulate(0.5f);
    EXPECT_GT(c.Position(resting).y, 1.0f);
    EXPECT_EQ(c.Position(floating).y, 5.0f);
}

// While kinematic, the body ignores gravity and holds its height exactly. Once dynamic again it
// falls about 1.23 m in 0.5 s even from rest, so the bound of 1 m holds whatever speed it resumes
// with.
TEST(PhysicsBody, SwitchingBetweenKinematicAndDynamic) {
    PhysicsTestContext c;
    const BodyId body = c.CreateBox({0, 10, 0}, {1, 1, 1}, MotionType::Dynamic);
    c.Simulate(0.5f);
    ASSERT_TRUE(c.World().SetKinematic(body, true));
    EXPECT_EQ(c.World().GetMotion(body), MotionType::Kinematic);
    const float heldAt = c.Position(body).y;
    c.Simulate(0.5f);
    EXPECT_EQ(c.Position(body).y, heldAt);
    ASSERT_TRUE(c.World().SetKinematic(body, false));
    c.Simulate(0.5f);
    EXPECT_LT(c.Position(body).y, heldAt - 1.0f);

    const std::array<glm::vec3, 3> v = {glm::vec3(0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)};
    const std::array<uint32_t, 3> i = {0, 1, 2};
    BodyDesc desc;
    desc.shape = ShapeDesc::Mesh(v, i);
    desc.motion = MotionType::Kinematic;
    const BodyId mesh = c.Create(desc);
    // A mesh may be kinematic but not dynamic. The rule that CreateBody applies must hold for a
    // later switch too.
    EXPECT_FALSE(c.World().SetKinematic(mesh, false));
}

TEST(PhysicsBody, DampingRemovesAFractionPerSecond) {
    PhysicsTestContext c;
    c.World().SetGravity({0, 0, 0});
    BodyDesc desc;
    desc.shape = ShapeDesc::Sphere(0.5f);
    desc.motion = MotionType::Dynamic;
    desc.linearDamping = 0.5f;
    const BodyId ball = c.Create(desc);
    c.World().SetLinearVelocity(ball, {10, 0, 0});
    c.Simulate(1.0f);
    // The rule is v x (1 - damping)^t, so 0.5 leaves half after one second however many steps that
    // takes. An exponential e^(-0.5 t) would leave about 6.07 instead.
    EXPECT_NEAR(c.World().GetLinearVelocity(ball).x, 5.0f, 0.01f);
}

// Checks how the body's surface values combine with a floor that has 1 for both. The rows with 0
// need a combination in which the body's 0 wins over the floor's 1, which an average or a maximum
// would not give.
TEST(PhysicsBody, RestitutionAndFriction) {
    struct Case {
        const char* name;
        float restitution, friction;
        glm::vec3 start, velocity;
        // Receives the position and velocity after the run, as each row judges a different
        // quantity.
        std::function<void(const glm::vec3& at, const glm::vec3& velocity)> check;
    };
    const Case cases[] = {
        {"bouncy ball comes back up",
         0.9f,
         0.5f,
         {0, 5, 0},
         {0, 0, 0},
         [](const glm::vec3&, const glm::vec3& v) { EXPECT_GT(v.y, 3.0f); }},
        {"dead ball stays down",
         0.0f,
         0.5f,
         {0, 5, 0},
         {0, 0, 0},
         [](const glm::vec3& at, const glm::vec3&) { EXPECT_LT(at.y, 0.6f); }},
        {"ice keeps sliding",
         0.0f,
         0.0f,
         {0, 0.25f, 0},
         {5, 0, 0},
         [](const glm::vec3&, const glm::vec3& v) { EXPECT_GT(v.x, 4.9f); }},
        {"rubber stops",
         0.0f,
         1.0f,
         {0, 0.25f, 0},
         {5, 0, 0},
         [](const glm::vec3&, const glm::vec3& v) { EXPECT_LT(std::fabs(v.x), 0.01f); }},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        BodyDesc floor;
        floor.shape = ShapeDesc::Box({200, 2, 200});
        floor.position = {0, -1, 0};
        floor.restitution = 1.0f;
        floor.friction = 1.0f;
        c.Create(floor);
        BodyDesc desc;
        // A slab for sliding: a cube with this much grip would tip over its front edge.
        desc.shape = tc.velocity.x != 0 ? ShapeDesc::Box({2, 0.5f, 2}) : ShapeDesc::Sphere(0.5f);
        desc.motion = MotionType::Dynamic;
        desc.position = tc.start;
        desc.restitution = tc.restitution;
        desc.friction = tc.friction;
        const BodyId body = c.Create(desc);
        c.World().SetLinearVelocity(body, tc.velocity);
        // The ball from 5 m lands after ~0.9 s; check just after the bounce.
        c.Simulate(1.1f);
        // The expectations sit inside the row's function, which does not know the row's name, so
        // the trace adds it to any failure.
        SCOPED_TRACE(tc.name);
        tc.check(c.Position(body), c.World().GetLinearVelocity(body));
    }
}

TEST(PhysicsBody, LayerMatrixDecidesContacts) {
    for (bool collide : {true, false}) {
        PhysicsTestContext c;
        c.World().SetLayersCollide(3, 4, collide);
        c.CreateFloor(4);
        const BodyId box = c.CreateBox({0, 2, 0}, {1, 1, 1}, MotionType::Dynamic, 3);
        c.Simulate(1.5f);
        if (collide)
            EXPECT_NEAR(c.Position(box).y, 0.5f, 0.02f);
        else
            EXPECT_LT(c.Position(box).y, -2.0f);
    }
}

// The box starts 0.1 m deep in the wall: the wall ends at x = 1 and the box begins at 1.4 - 0.5 =
// 0.9. Turning contacts on must find this overlap even though neither body has moved since.
TEST(PhysicsBody, ContactsTurnedOnPushOverlappingBodiesApart) {
    struct Case {
        const char* name;
        bool createdEnabled;
        bool layersCollide;
        std::function<void(PhysicsWorld&, BodyId box)> turnOn;
    };
    const Case cases[] = {
        {"pooled box enabled inside a wall", false, true,
         [](PhysicsWorld& w, BodyId box) { w.SetEnabled(box, true); }},
        {"layers start colliding", true, false,
         [](PhysicsWorld& w, BodyId) { w.SetLayersCollide(0, 1, true); }},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        c.World().SetGravity({0, 0, 0});
        c.World().SetLayersCollide(0, 1, tc.layersCollide);
        c.CreateBox({0, 0, 0}, {2, 2, 2}, MotionType::Static, 1);
        BodyDesc desc;
        desc.shape = ShapeDesc::Box({1, 1, 1});
        desc.motion = MotionType::Dynamic;
        desc.position = {1.4f, 0, 0};
        desc.enabled = tc.createdEnabled;
        const BodyId box = c.Create(desc);
        c.Simulate(3.0f);  // nothing touches: the box rests and sleeps where it is
        ASSERT_EQ(c.Position(box).x, 1.4f) << tc.name;
        tc.turnOn(c.World(), box);
        c.Simulate(1.0f);
        // Asks for at least half of the 0.1 m overlap to be resolved, since the solver pushes
        // bodies apart gradually.
        EXPECT_GT(c.Position(box).x, 1.45f) << tc.name;
    }
}

// Disabling freezes a body without resetting it: gravity and velocity do nothing meanwhile, and
// the old velocity returns on enabling.
TEST(PhysicsBody, DisabledBodyHoldsStillAndKeepsItsVelocity) {
    PhysicsTestContext c;
    const BodyId ball = c.CreateSphere({0, 10, 0}, 0.5f, MotionType::Dynamic);
    c.World().SetLinearVelocity(ball, {2, 0, 0});
    c.World().SetEnabled(ball, false);
    // The impulse is refused and not saved up, which the unchanged velocity after enabling
    // confirms.
    EXPECT_FALSE(c.World().AddForce(ball, {0, 100, 0}, ForceMode::Impulse));
    c.Simulate(1.0f);
    EXPECT_EQ(c.Position(ball), glm::vec3(0, 10, 0));
    c.World().SetEnabled(ball, true);
    EXPECT_EQ(c.World().GetLinearVelocity(ball), glm::vec3(2, 0, 0));
    c.Step();
    EXPECT_GT(c.Position(ball).x, 0.0f);
    EXPECT_LT(c.Position(ball).y, 10.0f);
}

}  // namespace platform::physics
