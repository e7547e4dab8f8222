/*
 * Checks which enter, stay and exit events the physics world reports for trigger bodies against
 * solid ones. Each test builds its own PhysicsTestContext, creates bodies, changes them through
 * World() and calls Step(), which reports the outcome of the changes made since the step before.
 * World().Events() holds the events of the latest step, while Log() gathers them over the run and
 * Kinds(trigger, other) spells one pair's history as a string of E, S and X. A pair that overlaps
 * for three steps and then parts thus reads "ESSX". The last two tests run hundreds of steps and
 * compare the events with overlaps computed here from the body positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <set>

#include <glm/gtc/constants.hpp>

#include "PhysicsTestContext.h"

namespace platform::physics {

namespace {

// A positive quarter turn takes +x to -z, which fixes the sign of the expected position in the
// rotated offset case.
glm::quat AboutY(float radians) {
    return glm::angleAxis(radians, glm::vec3(0, 1, 0));
}
// A quarter turn lays a capsule, which stands along y by default, down along x.
glm::quat AboutZ(float radians) {
    return glm::angleAxis(radians, glm::vec3(0, 0, 1));
}

// Two triangles covering [-10, 10] x [-10, 10] at y = 0.
const std::array<glm::vec3, 4> kQuadVertices = {glm::vec3(-10, 0, -10), glm::vec3(10, 0, -10),
                                                glm::vec3(10, 0, 10), glm::vec3(-10, 0, 10)};
// Both triangles share the diagonal from vertex 0 to vertex 2. By the right-hand rule their
// normals point to -y, while the mesh cases below put the trigger above the quad or level with it.
const std::array<uint32_t, 6> kQuadIndices = {0, 1, 2, 0, 2, 3};

}  // namespace

TEST(Trigger, KinematicCapsuleEntersStaysAndLeavesSphere) {
    PhysicsTestContext c;
    const BodyId trigger = c.CreateSphereTrigger({0, 1, 0}, 5.0f);
    const BodyId capsule = c.CreateCapsule({-10.25f, 1, 0}, 0.5f, 2.0f, MotionType::Kinematic);
    // 0.5 m per step; overlapping while |x| <= 5.5, i.e. after moves 10..31, which are
    // followed by steps 11..32.
    for (int k = 0; k <= 40; ++k) {
        // The odd quarter metre keeps every position well away from the boundary: move 9 ends at x
        // = -5.75 and move 10 at -5.25, either side of -5.5. Rounding therefore cannot shift the
        // enter or the exit by a step.
        c.World().MoveKinematic(capsule, {-10.25f + 0.5f * k, 1, 0}, glm::quat(1, 0, 0, 0));
        c.Step();
    }
    // Moves 10 to 31 make 22 overlapping steps, the first an enter and the other 21 stays. Move 32
    // ends at x = 5.75, so the exit comes in step 33 and the remaining steps add nothing.
    ASSERT_EQ(c.Kinds(trigger, capsule), "E" + std::string(21, 'S') + "X");
    const auto& log = c.Log();
    EXPECT_EQ(log.front().step, 11);
    EXPECT_EQ(log.back().step, 33);
    EXPECT_EQ(log.front().event.triggerUser, c.World().GetUser(trigger));
    EXPECT_EQ(log.front().event.otherUser, c.World().GetUser(capsule));
}

// Each situation comes as a pair of poses 0.01 m either side of contact, except for one case that
// is far from touching. A test by bounding box, or one with a contact margin of a centimetre or
// more, would fail on at least one of them.
TEST(Trigger, OverlapIsExactOnEverySideOfTheBoundary) {
    // Multiplying both x and z by this keeps the distance from the origin: 15.49 * d on each axis
    // is still 15.49 m away.
    const float d = std::sqrt(0.5f);  // unit diagonal component
    const float root2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        ShapeDesc triggerShape;
        glm::quat triggerRotation;
        ShapeDesc otherShape;
        glm::vec3 otherPosition;
        glm::quat otherRotation;
        bool overlaps;
    };
    // glm's quaternion constructor takes w first, so this is the identity rotation.
    const glm::quat id(1, 0, 0, 0);
    const auto sphere15 = ShapeDesc::Sphere(15.0f);
    // The height of 2 includes the round caps, so the tip is 1 m from the centre. With a trigger
    // sphere of radius 1 at the origin, a capsule centred at y = -1.99 has its tip at -0.99 and is
    // touched; at -2.01 it is not.
    const auto capsule = ShapeDesc::Capsule(0.5f, 2.0f);
    // The sizes are full extents, so the faces are 1 m from the centre. Turned 45 degrees about y,
    // the vertical edge reaches sqrt(2) = 1.414 m along x, and that is what the corner cases add
    // their margins to.
    const auto cube = ShapeDesc::Box({2, 2, 2});
    const auto quad = ShapeDesc::Mesh(kQuadVertices, kQuadIndices);
    // The case at (12, 0, 12) lies within 15.5 m on each axis but 16.97 m away in a straight line,
    // so only a true distance test rejects it. The mesh edge cases work from the quad's rim at x =
    // 10: a sphere of radius 1 reaches it from 10.99 but not from 11.01.
    const Case cases[] = {
        {"capsule beside sphere, inside", sphere15, id, capsule, {15.49f, 0, 0}, id, true},
        {"capsule beside sphere, outside", sphere15, id, capsule, {15.51f, 0, 0}, id, false},
        {"diagonal inside", sphere15, id, capsule, {15.49f * d, 0, 15.49f * d}, id, true},
        {"diagonal outside", sphere15, id, capsule, {15.51f * d, 0, 15.51f * d}, id, false},
        {"inside the bounds, outside the sphere", sphere15, id, capsule, {12, 0, 12}, id, false},
        {"sphere over capsule tip, inside",
         ShapeDesc::Sphere(1),
         id,
         capsule,
         {0, -1.99f, 0},
         id,
         true},
        {"sphere over capsule tip, outside",
         ShapeDesc::Sphere(1),
         id,
         capsule,
         {0, -2.01f, 0},
         id,
         false},
        {"turned box corner vs sphere, inside",
         cube,
         AboutY(glm::quarter_pi<float>()),
         ShapeDesc::Sphere(0.5f),
         {root2 + 0.49f, 0, 0},
         id,
         true},
        {"turned box corner vs sphere, outside",
         cube,
         AboutY(glm::quarter_pi<float>()),
         ShapeDesc::Sphere(0.5f),
         {root2 + 0.51f, 0, 0},
         id,
         false},
        {"box vs turned box corner, inside",
         cube,
         id,
         cube,
         {1 + root2 - 0.01f, 0, 0},
         AboutY(glm::quarter_pi<float>()),
         true},
        {"box vs turned box corner, outside",
         cube,
         id,
         cube,
         {1 + root2 + 0.01f, 0, 0},
         AboutY(glm::quarter_pi<float>()),
         false},
        {"capsule beside box, inside",
         ShapeDesc::Capsule(0.5f, 3),
         id,
         cube,
         {1.49f, 0, 0},
         id,
         true},
        {"capsule beside box, outside",
         ShapeDesc::Capsule(0.5f, 3),
         id,
         cube,
         {1.51f, 0, 0},
         id,
         false},
        {"sphere over mesh, inside", ShapeDesc::Sphere(1), id, quad, {3, -0.99f, 2}, id, true},
        {"sphere over mesh, outside", ShapeDesc::Sphere(1), id, quad, {3, -1.01f, 2}, id, false},
        {"lying capsule over mesh, inside",
         capsule,
         AboutZ(glm::half_pi<float>()),
         quad,
         {0, -0.49f, 0},
         id,
         true},
        {"lying capsule over mesh, outside",
         capsule,
         AboutZ(glm::half_pi<float>()),
         quad,
         {0, -0.51f, 0},
         id,
         false},
        {"box over mesh, inside", cube, id, quad, {0, -0.99f, 0}, id, true},
        {"box over mesh, outside", cube, id, quad, {0, -1.01f, 0}, id, false},
        {"sphere beyond the mesh edge", ShapeDesc::Sphere(1), id, quad, {10.99f, 0, 0}, id, true},
        {"sphere past the mesh edge", ShapeDesc::Sphere(1), id, quad, {11.01f, 0, 0}, id, false},
    };
    for (const Case& tc : cases) {
        // A fresh context for each case means no earlier body or pair can affect the result, and
        // the single step can yield at most an enter.
        PhysicsTestContext c;
        BodyDesc t;
        t.shape = tc.triggerShape;
        t.rotation = tc.triggerRotation;
        t.trigger = true;
        const BodyId trigger = c.Create(t);
        BodyDesc o;
        o.shape = tc.otherShape;
        o.position = tc.otherPosition;
        o.rotation = tc.otherRotation;
        const BodyId other = c.Create(o);
        c.Step();
        EXPECT_EQ(c.Kinds(trigger, other), tc.overlaps ? "E" : "") << tc.name;
    }
}

// The centre offset is scaled first, then rotated with the body. A sphere stays a sphere under
// uneven scale, with its radius multiplied by the largest axis.
TEST(Trigger, CentreOffsetAndScaleMoveTheSensedVolume) {
    struct Case {
        const char* name;
        glm::vec3 center;
        glm::quat rotation;
        glm::vec3 scale;
        glm::vec3 otherPosition;
        bool overlaps;
    };
    const glm::quat id(1, 0, 0, 0);
    // Trigger: sphere of radius 1 offset by `center`; other: sphere of radius 0.5.
    const Case cases[] = {
        {"offset along x", {5, 0, 0}, id, {1, 1, 1}, {6.49f, 0, 0}, true},
        {"offset along x, outside", {5, 0, 0}, id, {1, 1, 1}, {6.51f, 0, 0}, false},
        {"offset turns with the body",
         {5, 0, 0},
         AboutY(glm::half_pi<float>()),
         {1, 1, 1},
         {0, 0, -6.49f},
         true},
        {"offset is scaled", {5, 0, 0}, id, {2, 1, 1}, {10 + 2.49f, 0, 0}, true},
        {"largest axis scales the radius", {0, 0, 0}, id, {1, 3, 1}, {3.49f, 0, 0}, true},
        {"largest axis scales the radius, outside", {0, 0, 0}, id, {1, 3, 1}, {3.51f, 0, 0}, false},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        BodyDesc t;
        t.shape = ShapeDesc::Sphere(1.0f, tc.center);
        t.rotation = tc.rotation;
        t.scale = tc.scale;
        t.trigger = true;
        const BodyId trigger = c.Create(t);
        const BodyId other = c.CreateSphere(tc.otherPosition, 0.5f, MotionType::Static);
        c.Step();
        EXPECT_EQ(c.Kinds(trigger, other), tc.overlaps ? "E" : "") << tc.name;
    }
}

// However a pair comes to an end, the next step must report one exit for it, and the steps after
// that must stay silent. A new way for a body to leave a trigger belongs in this table.
TEST(Trigger, PairEndsWithOneExitWhenEitherSideLeaves) {
    struct Case {
        const char* name;
        std::function<void(PhysicsWorld&, BodyId trigger, BodyId other)> leave;
    };
    // The trigger sits on layer 0 and the other body on layer 5, so clearing the 0-5 entry ends
    // the pair without touching either body. The layer move clears 0-6 first, because otherwise
    // the pair would simply carry on in the new layer.
    const Case cases[] = {
        {"other disabled", [](PhysicsWorld& w, BodyId, BodyId o) { w.SetEnabled(o, false); }},
        {"trigger disabled", [](PhysicsWorld& w, BodyId t, BodyId) { w.SetEnabled(t, false); }},
        {"other destroyed", [](PhysicsWorld& w, BodyId, BodyId o) { w.DestroyBody(o); }},
        {"trigger destroyed", [](PhysicsWorld& w, BodyId t, BodyId) { w.DestroyBody(t); }},
        {"other becomes a trigger",
         [](PhysicsWorld& w, BodyId, BodyId o) { w.SetTrigger(o, true); }},
        {"trigger becomes solid",
         [](PhysicsWorld& w, BodyId t, BodyId) { w.SetTrigger(t, false); }},
        {"layers stop colliding",
         [](PhysicsWorld& w, BodyId, BodyId) { w.SetLayersCollide(0, 5, false); }},
        {"other moves to a layer the trigger ignores",
         [](PhysicsWorld& w, BodyId, BodyId o) {
             w.SetLayersCollide(0, 6, false);
             w.SetLayer(o, 6);
         }},
        {"other teleported away",
         [](PhysicsWorld& w, BodyId, BodyId o) {
             w.SetPose(o, {50, 0, 0}, glm::quat(1, 0, 0, 0));
         }},
    };
    for (const Case& tc : cases) {
        PhysicsTestContext c;
        const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 2.0f);
        const BodyId other = c.CreateBox({1, 0, 0}, {1, 1, 1}, MotionType::Kinematic, 5);
        // The user values are read before the change, since two of the cases destroy one of the
        // bodies. The exit must still carry both values after its body is gone.
        const uint64_t triggerUser = c.World().GetUser(trigger);
        const uint64_t otherUser = c.World().GetUser(other);
        // Two steps of 0.02 s, giving the enter and one stay before the change.
        c.Simulate(0.04f);
        tc.leave(c.World(), trigger, other);
        c.Step();
        // Comparing the whole text of the step also rules out a second exit or an event for some
        // other pair.
        EXPECT_EQ(c.LastStep(),
                  "X " + std::to_string(triggerUser) + " " + std::to_string(otherUser) + "\n")
            << tc.name;
        c.Simulate(0.1f);
        EXPECT_EQ(c.Kinds(trigger, other), "ESX") << tc.name;
        // With one trigger and one solid, the log must hold just the enter, the stay and the exit.
        EXPECT_EQ(c.Log().size(), 3u) << tc.name;
    }
}

TEST(Trigger, ReenabledBodyEntersAgain) {
    PhysicsTestContext c;
    const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 2.0f);
    const BodyId other = c.CreateSphere({1, 0, 0}, 0.5f, MotionType::Dynamic);
    // Without gravity the dynamic ball stays at x = 1, so enabling and disabling are the only
    // things that start or end the pair.
    c.World().SetGravityEnabled(other, false);
    c.Step();
    c.World().SetEnabled(other, false);
    c.Step();
    c.Step();
    c.World().SetEnabled(other, true);
    c.Step();
    // Off and on again between two steps still ends the old pair.
    c.World().SetEnabled(other, false);
    c.World().SetEnabled(other, true);
    c.Step();
    c.Step();
    // Step by step: enter in 1, exit in 2, nothing in 3 while disabled, enter in 4, exit and enter
    // together in 5, stay in 6. Entries 3 and 4 of the log are the two events of step 5, with the
    // exit first.
    EXPECT_EQ(c.Kinds(trigger, other), "EXEXES");
    EXPECT_EQ(c.Log()[3].step, 5);
    EXPECT_EQ(c.Log()[4].step, 5);
}

TEST(Trigger, BodyCreatedInAFreedSlotIsANewPair) {
    PhysicsTestContext c;
    const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 2.0f);
    const BodyId first = c.CreateSphere({1, 0, 0}, 0.5f, MotionType::Static);
    c.Step();
    c.World().DestroyBody(first);
    const BodyId second = c.CreateSphere({1, 0, 0}, 0.5f, MotionType::Static);
    c.Step();
    c.Step();
    // The second body has the same shape and place as the first, so only the id tells them apart.
    // If the ids were equal, the old pair would seem to go on and neither the exit nor the new
    // enter could be seen.
    EXPECT_NE(first, second);
    EXPECT_EQ(c.Kinds(trigger, first), "EX");
    EXPECT_EQ(c.Kinds(trigger, second), "ES");
}

TEST(Trigger, TriggersNeverSenseTriggers) {
    PhysicsTestContext c;
    const BodyId a = c.CreateSphereTrigger({0, 0, 0}, 2.0f, MotionType::Kinematic);
    const BodyId b = c.CreateSphereTrigger({1, 0, 0}, 2.0f, MotionType::Static);
    // The solid overlaps both triggers, which shows that both are working while they ignore each
    // other. Two triggers over two steps make the four events counted below.
    const BodyId solid = c.CreateSphere({0.5f, 0, 0}, 0.5f, MotionType::Static);
    c.Simulate(0.04f);
    EXPECT_EQ(c.Kinds(a, b), "");
    EXPECT_EQ(c.Kinds(b, a), "");
    EXPECT_EQ(c.Kinds(a, solid), "ES");
    EXPECT_EQ(c.Kinds(b, solid), "ES");
    EXPECT_EQ(c.Log().size(), 4u);
}

TEST(Trigger, EveryMotionTypePairsWithEveryOther) {
    const MotionType motions[] = {MotionType::Static, MotionType::Kinematic, MotionType::Dynamic};
    for (MotionType triggerMotion : motions)
        for (MotionType otherMotion : motions) {
            PhysicsTestContext c;
            // Without gravity the dynamic bodies keep their places, so all nine combinations start
            // from the same overlap. They include static with static, where neither body ever
            // moves.
            c.World().SetGravity({0, 0, 0});
            const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 1.0f, triggerMotion);
            const BodyId other = c.CreateBox({0.5f, 0, 0}, {1, 1, 1}, otherMotion);
            c.Step();
            EXPECT_EQ(c.Kinds(trigger, other), "E")
                << int(triggerMotion) << " senses " << int(otherMotion);
        }
}

TEST(Trigger, LayerMatrixDecidesWhatATriggerSenses) {
    PhysicsTestContext c;
    c.World().SetLayersCollide(1, 2, false);
    const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 2.0f, MotionType::Static, 1);
    const BodyId ignored = c.CreateSphere({1, 0, 0}, 0.5f, MotionType::Static, 2);
    const BodyId sensed = c.CreateSphere({-1, 0, 0}, 0.5f, MotionType::Static, 3);
    c.Step();
    // Turning the pair on finds it without either body moving.
    c.World().SetLayersCollide(1, 2, true);
    c.Step();
    // The layers are given in the opposite order from the calls above, so this also checks that
    // the matrix is symmetric.
    c.World().SetLayersCollide(2, 1, false);
    c.Step();
    EXPECT_EQ(c.Kinds(trigger, ignored), "EX");
    EXPECT_EQ(c.Kinds(trigger, sensed), "ESS");
}

TEST(Trigger, EventsAreSortedByTriggerThenOther) {
    // A few pairs and many pairs: the world sorts the two cases differently.
    for (int n : {3, 12}) {
        PhysicsTestContext c;
        // Interleaved creation with a destroyed body in between, so handles and slots are mixed.
        for (int i = 0; i < n; ++i) {
            // The bodies are 0.1 m apart, spheres going to +x and triggers to -x. Even for n = 12
            // the farthest pair is 2.2 m apart, inside the 2.5 m of the two radii, so each trigger
            // senses each sphere.
            c.CreateSphere({0.1f * i, 0, 0}, 0.5f, MotionType::Kinematic);
            c.World().DestroyBody(c.CreateSphere({50, 0, 0}, 0.5f, MotionType::Static));
            c.CreateSphereTrigger({-0.1f * i, 0, 0}, 2.0f, MotionType::Kinematic);
        }
        c.Step();
        const auto& events = c.World().Events();
        // Every trigger pairs with every solid sphere, giving 9 events for n = 3 and 144 for n =
        // 12. Triggers do not pair with each other and the destroyed bodies were gone before the
        // first step.
        ASSERT_EQ(events.size(), size_t(n * n));
        EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), [](const auto& x, const auto& y) {
            return std::pair(x.trigger, x.other) < std::pair(y.trigger, y.other);
        })) << n;
        c.Step();
        // Nothing moved, so the second step adds a stay for each pair that entered.
        EXPECT_EQ(c.Log().size(), size_t(2 * n * n)) << n;
    }
}

TEST(Trigger, FallingBodyIsSensedAtThePoseItHasAfterTheStep) {
    PhysicsTestContext c;
    const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 1.0f);
    const BodyId ball = c.CreateSphere({0, 10, 0}, 0.5f, MotionType::Dynamic);
    bool entered = false;
    // The ball must fall 8.5 m to touch, which takes about 1.3 s or 66 steps, so 150 leaves ample
    // room and the loop ends at the enter.
    for (int i = 0; i < 150 && !entered; ++i) {
        c.Step();
        const float y = c.Position(ball).y;
        entered = !c.World().Events().empty();
        // The height is read after the step. By then the ball falls at about 13 m/s, or 0.26 m per
        // step, so sensing with the pose from before the step would report the enter one step late
        // and fail here.
        EXPECT_EQ(entered, y <= 1.5f) << "y " << y;
    }
    EXPECT_TRUE(entered);
    EXPECT_EQ(c.Kinds(trigger, ball), "E");
}

TEST(Trigger, DynamicTriggerFallsThroughWhatItSenses) {
    PhysicsTestContext c;
    const BodyId slab = c.CreateBox({0, -0.5f, 0}, {4, 1, 4}, MotionType::Static);
    const BodyId drop = c.CreateSphereTrigger({0, 3, 0}, 0.5f, MotionType::Dynamic);
    for (int i = 0; i < 60; ++i) {
        c.Step();
        const float y = c.Position(drop).y;
        // The slab fills y from -1 to 0 and the trigger's radius is 0.5, so they touch while its
        // centre is between -1.5 and 0.5.
        const bool overlaps = y <= 0.5f && y >= -1.5f;
        const auto& events = c.World().Events();
        // The step after the overlap still has an event, the exit, so a non-empty list alone does
        // not mean overlap.
        EXPECT_EQ(!events.empty() && events[0].kind != TriggerEventKind::Exit, overlaps) << y;
    }
    // Free fall for 1.2 s: y = 3 - g t^2 / 2.
    EXPECT_NEAR(c.Position(drop).y, 3.0f - 0.5f * 9.81f * 1.2f * 1.2f, 0.15f);
    EXPECT_EQ(c.Kinds(drop, slab).front(), 'E');
    EXPECT_EQ(c.Kinds(drop, slab).back(), 'X');
}

TEST(Trigger, BodyKnockedIntoATriggerIsSensedInTheStepItArrives) {
    PhysicsTestContext c;
    c.World().SetGravity({0, 0, 0});
    BodyDesc boxDesc;
    boxDesc.shape = ShapeDesc::Box({1, 1, 1});
    boxDesc.motion = MotionType::Dynamic;
    // The box must stay axis-aligned, because the overlap check below treats it as such.
    boxDesc.lockRotation = {true, true, true};
    const BodyId box = c.Create(boxDesc);
    const BodyId ball = c.CreateSphere({-3, 0, 0}, 0.25f, MotionType::Dynamic);
    c.World().SetLinearVelocity(ball, {40, 0, 0});
    // 0.4 m beyond the box's face: the hit carries the box further than that in one step, so
    // only bounds refreshed after the step can find the pair.
    const BodyId trigger = c.CreateSphereTrigger({1.4f, 0, 0}, 0.5f);
    bool sensed = false;
    for (int i = 0; i < 20; ++i) {
        c.Step();
        const glm::vec3 p = c.Position(box);
        // The distance from the trigger's centre to the box, per axis, is zero where the centre
        // lies within the box's extent. With the box at x = 0.5 it is 0.9 - 0.5 = 0.4, which is
        // within the radius of 0.5.
        const glm::vec3 outside = glm::max(glm::abs(glm::vec3(1.4f, 0, 0) - p) - 0.5f, 0.0f);
        const bool overlaps = glm::length(outside) <= 0.5f;
        bool reported = false;
        // The ball is solid too and may be sensed, so only events about the box count.
        for (const TriggerEvent& e : c.World().Events())
            reported |= e.other == box && e.kind != TriggerEventKind::Exit;
        EXPECT_EQ(reported, overlaps) << "box at " << p.x;
        sensed |= reported;
    }
    EXPECT_TRUE(sensed);
    EXPECT_NE(c.Kinds(trigger, box), "");
}

// Random moves, teleports, toggles, layer changes and role flips, checked every step against a
// brute-force overlap of the known shapes. Catches pairs the broadphase bookkeeping loses.
TEST(Trigger, EventsMatchBruteForceWhileEverythingChanges) {
    struct Tracked {
        BodyId id;
        ShapeType shape;  // Sphere, Capsule (vertical) or Box (axis-aligned)
        glm::vec3 half;   // sphere/capsule: x = radius, y = half segment; box: half extents
    };
    PhysicsTestContext c;
    c.World().SetGravity({0, 0, 0});
    c.World().SetLayersCollide(1, 2, false);
    // A fixed seed gives the same sequence on every run, so a failing step can be reached again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(-12.0f, 12.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MotionType motions[] = {MotionType::Static, MotionType::Kinematic, MotionType::Dynamic};
    std::vector<Tracked> tracked;
    for (int i = 0; i < 60; ++i) {
        BodyDesc d;
        Tracked t;
        const int kind = i % 3;
        if (kind == 0) {
            d.shape = ShapeDesc::Sphere(0.5f + 2.5f * unit(random));
            // A sphere is stored as a capsule whose segment has no length, which lets the gap
            // check treat the two alike.
            t = {{}, ShapeType::Sphere, {d.shape.radius, 0, 0}};
        } else if (kind == 1) {
            d.shape = ShapeDesc::Capsule(0.5f, 3.0f);
            // Half the total height of 3 minus the radius of 0.5 leaves a half segment of 1.
            t = {{}, ShapeType::Capsule, {0.5f, 1.0f, 0}};
        } else {
            d.shape = ShapeDesc::Box({1 + unit(random), 1, 2});
            t = {{}, ShapeType::Box, d.shape.size * 0.5f};
        }
        // Dividing by 3 first varies motion independently of shape. With i % 3 alone, all the
        // spheres, and so all the triggers, would share one motion type.
        d.motion = motions[(i / 3) % 3];
        d.lockRotation = {true, true, true};  // keeps the shapes axis-aligned for the check
        // Only spheres start as triggers: every sixth body, ten in all.
        d.trigger = kind == 0 && i % 2 == 0;
        d.layer = i % 4 == 3 ? 2 : (i % 5 == 0 ? 1 : 0);
        d.position = {coord(random), coord(random) * 0.2f, coord(random)};
        t.id = c.Create(d);
        if (d.motion == MotionType::Dynamic)
            c.World().SetLinearVelocity(t.id, {coord(random) * 0.3f, 0, coord(random) * 0.3f});
        tracked.push_back(t);
    }

    // Signed gap between two tracked bodies (negative or zero: overlapping).
    auto gap = [&](const Tracked& a, const Tracked& b) {
        const glm::vec3 pa = c.Position(a.id), pb = c.Position(b.id);
        // Takes the round body r first. Its gap is the distance from its vertical segment to the
        // other shape, less the radius.
        auto roundGap = [](const Tracked& r, glm::vec3 pr, const Tracked& o, glm::vec3 po) {
            if (o.shape == ShapeType::Box) {
                // Nearest point of the segment to the box, by sampling it finely.
                float best = 1e9f;
                // 201 samples run from the bottom of the segment to the top, both ends included.
                // For the capsule they are 0.01 m apart, far finer than the boxes' height of 1 m,
                // so no box can slip between two samples.
                for (int s = 0; s <= 200; ++s) {
                    const glm::vec3 p = pr + glm::vec3(0, r.half.y * (s / 100.0f - 1.0f), 0);
                    best =
                        std::min(best, glm::distance(p, glm::clamp(p, po - o.half, po + o.half)));
                }
                return best - r.half.x;
            }
            // Two vertical segments are apart in height only by what their half lengths do not
            // cover. Centres 3 m apart with half segments of 1 and 0 leave 2 m, and overlapping
            // height ranges give zero.
            const float dy = std::max(std::fabs(pr.y - po.y) - r.half.y - o.half.y, 0.0f);
            const glm::vec2 dxz(pr.x - po.x, pr.z - po.z);
            return std::sqrt(glm::dot(dxz, dxz) + dy * dy) - r.half.x - o.half.x;
        };
        if (a.shape != ShapeType::Box) return roundGap(a, pa, b, pb);
        if (b.shape != ShapeType::Box) return roundGap(b, pb, a, pa);
        const glm::vec3 d = glm::abs(pa - pb) - a.half - b.half;
        // The largest axis separation has the right sign, which is all the overlap test needs:
        // boxes overlap only when no axis keeps them apart. It is not the true distance when they
        // are apart on several axes.
        return std::max(d.x, std::max(d.y, d.z));
    };

    using Pair = std::pair<BodyId, BodyId>;
    std::set<Pair> previous;
    for (int step = 0; step < 200; ++step) {
        for (Tracked& t : tracked) {
            // One roll picks at most one change per body and step: 2% toggle enabled, 1% change
            // layer, 1% of spheres flip role and 2% teleport. Other shapes fail the role test and
            // fall through, so they teleport in 3% of rolls. Kinematic bodies that draw none of
            // these drift by up to 0.24 m on each axis.
            const float roll = unit(random);
            PhysicsWorld& w = c.World();
            const glm::vec3 p = c.Position(t.id);
            const glm::quat still(1, 0, 0, 0);
            if (roll < 0.02f)
                w.SetEnabled(t.id, !w.IsEnabled(t.id));
            else if (roll < 0.03f)
                w.SetLayer(t.id, int(unit(random) * 3));
            else if (roll < 0.04f && t.shape == ShapeType::Sphere)
                w.SetTrigger(t.id, !w.IsTrigger(t.id));
            else if (roll < 0.06f)
                w.SetPose(t.id, {coord(random), p.y, coord(random)}, still);
            else if (w.GetMotion(t.id) == MotionType::Kinematic)
                w.MoveKinematic(t.id, p + glm::vec3(coord(random), 0, coord(random)) * 0.02f,
                                still);
        }
        c.Step();
        std::set<Pair> expected, unsure;
        // Positions are read after the step, and the same conditions that govern events are
        // applied by hand: an enabled trigger, an enabled solid and layers that collide.
        for (const Tracked& t : tracked) {
            if (!c.World().IsTrigger(t.id) || !c.World().IsEnabled(t.id)) continue;
            for (const Tracked& o : tracked) {
                if (c.World().IsTrigger(o.id) || !c.World().IsEnabled(o.id)) continue;
                if (!c.World().LayersCollide(c.World().GetLayer(t.id), c.World().GetLayer(o.id)))
                    continue;
                const float g = gap(t, o);
                // Within 2 mm of contact, rounding may decide either way, so such a pair is not
                // held against the world in this step.
                if (std::fabs(g) < 2e-3f) unsure.insert({t.id, o.id});
                if (g <= 0) expected.insert({t.id, o.id});
            }
        }
        std::set<Pair> entered, stayed, exited;
        for (const TriggerEvent& e : c.World().Events()) {
            const Pair pair(e.trigger, e.other);
            if (unsure.count(pair)) continue;
            (e.kind == TriggerEventKind::Enter  ? entered
             : e.kind == TriggerEventKind::Stay ? stayed
                                                : exited)
                .insert(pair);
        }
        // Enter and stay both mean that the pair overlaps now, so together they must equal the
        // brute-force set. A lost pair shows up as missing and a stale one as extra.
        std::set<Pair> now;
        std::set_union(entered.begin(), entered.end(), stayed.begin(), stayed.end(),
                       std::inserter(now, now.begin()));
        for (const Pair& u : unsure) expected.erase(u), previous.erase(u);
        ASSERT_EQ(now, expected) << "step " << step;
        for (const Pair& pair : stayed) EXPECT_TRUE(previous.count(pair)) << "step " << step;
        for (const Pair& pair : exited) EXPECT_FALSE(expected.count(pair)) << "step " << step;
        previous = expected;
    }
}

// A barrage of pooled shots over a crowd, the way the game flies them: shots are taken from a
// parked pool a few at a time, launched inside the crowd, flown, and parked again where they
// land, inside the crowd too, while the crowd walks over the spots where parked shots lie and
// parked solids stand among them. Hundreds of parks and launches through the same trees: a
// parked shot reports nothing but the one Exit per pair at the step after it was parked, a
// flying one reports exactly what it overlaps, and a parked solid is never sensed, hit by a ray,
// found by a sphere query or touched by a falling ball.
TEST(Trigger, ParkedShotsAndSolidsReportNothing) {
    PhysicsTestContext c;
    PhysicsWorld& w = c.World();
    c.CreateFloor(1);
    constexpr int kShotLayer = 2, kCrowdLayer = 3;
    constexpr float kShotRadius = 0.3f, kCrowdRadius = 0.5f;
    std::vector<BodyId> crowd;
    // Four rows of twelve capsules, 2 m apart. At 2 m high and centred at y = 1 they span the
    // height at which the shots fly.
    for (int i = 0; i < 48; ++i)
        crowd.push_back(c.CreateCapsule({-12.0f + 2.0f * float(i % 12), 1, -4.0f + 2.0f * (i / 12)},
                                        kCrowdRadius, 2, MotionType::Kinematic, kCrowdLayer));
    // Solids parked among the crowd, one where the ball falls.
    std::vector<BodyId> parkedSolids;
    for (int i = 0; i < 6; ++i) {
        BodyDesc d;
        d.shape = ShapeDesc::Box({1, 1, 1});
        d.layer = kCrowdLayer;
        d.position = {-10.0f + 4.0f * float(i), 1, 0};
        d.enabled = false;
        parkedSolids.push_back(c.Create(d));
    }
    const BodyId ball = c.CreateSphere({-10, 4, 0}, 0.25f, MotionType::Dynamic, kCrowdLayer);
    // The ball is on this layer too, so a capsule walking beneath it cannot catch it or knock it
    // aside.
    w.SetLayersCollide(kCrowdLayer, kCrowdLayer, false);  // the crowd walks through itself
    std::vector<BodyId> shots;
    for (int i = 0; i < 40; ++i) {
        BodyDesc d;
        d.shape = ShapeDesc::Sphere(kShotRadius);
        d.motion = MotionType::Kinematic;
        d.trigger = true;
        d.layer = kShotLayer;
        d.position = {0, 1, 0};  // the pool makes them all at one spot, inside the crowd
        d.enabled = false;
        shots.push_back(c.Create(d));
    }
    std::vector<int> flying(shots.size(), 0);     // steps left in flight; 0 parked
    // Starting at -1 makes step - parkedAt equal 2 in step 1, so unused shots may be launched at
    // once.
    std::vector<int> parkedAt(shots.size(), -1);  // the step before which it was parked
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-12.0f, 12.0f), z(-4.0f, 2.0f);
    // Shots and capsules fly and stand at one height: they overlap within the two radii.
    // -1 for a pair within rounding of the edge, which the check leaves alone.
    auto overlaps = [&](BodyId shot, BodyId solid) {
        const glm::vec3 d = c.Position(shot) - c.Position(solid);
        // A shot's centre is level with the straight part of the capsule, so the nearest point is
        // sideways and only x and z count. Contact is at 0.3 + 0.5 = 0.8 m.
        const float gap = glm::length(glm::vec2(d.x, d.z)) - (kShotRadius + kCrowdRadius);
        return std::abs(gap) < 1e-3f ? -1 : gap <= 0 ? 1 : 0;
    };
    int launches = 0, enters = 0;
    for (int step = 1; step <= 400; ++step) {
        for (size_t k = 0; k < crowd.size(); ++k) {
            const glm::vec3 p = c.Position(crowd[k]);
            const float dir = k % 2 ? 1.0f : -1.0f;
            // Neighbours walk in opposite directions and wrap within [-12, 12). Adding 36 moves
            // the range to start at zero and adds a full turn, since fmod keeps the sign of its
            // argument: -12.08 becomes 23.92 and then 11.92.
            w.MoveKinematic(crowd[k], {std::fmod(p.x + dir * 0.13f + 36.0f, 24.0f) - 12.0f, 1, p.z},
                            glm::quat(1, 0, 0, 0));
        }
        int launchedNow = 0;
        for (size_t s = 0; s < shots.size(); ++s) {
            if (flying[s] > 0) {
                if (--flying[s] == 0) {
                    // The shot is moved before it is disabled, so it is parked at a new random
                    // spot, often inside the crowd. It must not report what it overlaps there,
                    // only exits for the pairs it had.
                    w.SetPose(shots[s], {x(random), 1, z(random)}, glm::quat(1, 0, 0, 0));
                    ASSERT_TRUE(w.SetEnabled(shots[s], false));
                    parkedAt[s] = step;
                } else {
                    w.MoveKinematic(shots[s], c.Position(shots[s]) + glm::vec3(0.4f, 0, 0.1f),
                                    glm::quat(1, 0, 0, 0));
                }
            } else if (launchedNow < 3 && step - parkedAt[s] > 1) {
                w.SetPose(shots[s], {x(random), 1, z(random)}, glm::quat(1, 0, 0, 0));
                ASSERT_TRUE(w.SetEnabled(shots[s], true));
                // The count includes the launch step: a value of 5 gives that step and four moves
                // of 0.4 m along x, and the shot is parked before the next. Flights of 5 to 11
                // steps keep the shots from landing together.
                flying[s] = 5 + int(s % 7);
                ++launchedNow;
                ++launches;
            }
        }
        c.Step();
        for (const TriggerEvent& e : w.Events()) {
            ASSERT_TRUE(std::find(parkedSolids.begin(), parkedSolids.end(), e.other) ==
                        parkedSolids.end())
                << "a parked solid was sensed at step " << step;
            const size_t s =
                size_t(std::find(shots.begin(), shots.end(), e.trigger) - shots.begin());
            // The search returns the end for an unknown body, so this also fails if something
            // other than a shot reports as a trigger.
            ASSERT_LT(s, shots.size());
            if (flying[s] == 0) {
                EXPECT_EQ(e.kind, TriggerEventKind::Exit) << "parked shot at step " << step;
                EXPECT_EQ(parkedAt[s], step) << "a shot parked steps ago still reports";
            } else if (e.kind == TriggerEventKind::Enter) {
                ++enters;
            }
        }
        // Every flying shot lists exactly the crowd it overlaps.
        for (size_t s = 0; s < shots.size(); ++s) {
            if (flying[s] == 0) continue;
            for (BodyId solid : crowd) {
                const int expected = overlaps(shots[s], solid);
                if (expected < 0) continue;
                // Checked in both directions: an overlapping capsule must be listed as entered or
                // staying, and one that is out of reach must not be.
                const bool listed =
                    std::any_of(w.Events().begin(), w.Events().end(), [&](const TriggerEvent& e) {
                        return e.trigger == shots[s] && e.other == solid &&
                               e.kind != TriggerEventKind::Exit;
                    });
                ASSERT_EQ(listed, expected == 1) << "step " << step;
            }
        }
    }
    // These two floors make sure the loop really exercised launches and overlaps. Without them the
    // checks above could pass simply because nothing happened.
    EXPECT_GT(launches, 200);
    EXPECT_GT(enters, 50);
    // The ball fell through the parked box under it onto the floor.
    EXPECT_NEAR(c.Position(ball).y, 0.25f, 0.05f);
    std::vector<BodyId> found;
    for (BodyId parked : parkedSolids) {
        // The query sphere lies wholly inside the 1 m box, so an enabled box could not be missed.
        w.OverlapSphere(c.Position(parked), 0.4f, ~0u, found);
        EXPECT_TRUE(std::find(found.begin(), found.end(), parked) == found.end());
        RayHit hit;
        // The ray starts 5 m above the box's centre and would cross it on the way down. It may hit
        // a capsule or the floor instead, so only the identity of the body is checked.
        if (w.Raycast(c.Position(parked) + glm::vec3(0, 5, 0), {0, -1, 0}, 10, ~0u, &hit))
            EXPECT_NE(hit.body, parked);
    }
}

}  // namespace platform::physics
