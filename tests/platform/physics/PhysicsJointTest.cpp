/*
 * Hangs a bar from a static block and checks that hinge and cone-twist joints hold their pivot,
 * stop at their limits and let go when they should. Pendulum supplies the scene and joint
 * descriptions; a test adjusts the description, adds the joint, gives the bar a spin and steps the
 * world. Limits are read from the bar's rotation after each step, because the extreme is passed
 * briefly and the final pose would miss it. The last test does without Pendulum and ties one body
 * straight to the world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestContext.h"

namespace platform::physics {

namespace {

// A static anchor block at y = 5 and a 2 m bar hanging from its bottom face at (0, 4.5, 0).
struct Pendulum {
    PhysicsTestContext c;
    BodyId anchor, bar;
    // The anchor never moves, so this world point stays fixed and the distance from it to BarPivot
    // measures how far the joint has been pulled apart.
    const glm::vec3 pivot{0, 4.5f, 0};

    Pendulum() {
        anchor = c.CreateBox({0, 5, 0}, {1, 1, 1}, MotionType::Static);
        bar = c.CreateBox({0, 3.5f, 0}, {0.2f, 2, 0.2f}, MotionType::Dynamic);
    }

    // Pivots are given in each body's own space. Both name the same world point, 5 - 0.5 and 3.5 +
    // 1, so the joint starts without any error to correct.
    HingeDesc Hinge() const {
        HingeDesc h;
        h.a = anchor;
        h.b = bar;
        h.pivotA = {0, -0.5f, 0};
        h.pivotB = {0, 1, 0};
        return h;
    }

    ConeTwistDesc ConeTwist() const {
        ConeTwistDesc j;
        j.a = anchor;
        j.b = bar;
        j.pivotA = {0, -0.5f, 0};
        j.pivotB = {0, 1, 0};
        // Both axes point down along the bar, so swing is its angle away from straight down and
        // twist is its turn about its own length.
        j.twistAxisA = {0, -1, 0};
        j.twistAxisB = {0, -1, 0};
        return j;
    }

    // Where the bar's end of the joint is now.
    glm::vec3 BarPivot() const { return c.Position(bar) + c.Rotation(bar) * glm::vec3(0, 1, 0); }
};

}  // namespace

TEST(PhysicsJoint, HingeHoldsThePivotAndStopsAtItsLimits) {
    struct Case {
        float spin;   // initial rad/s about +z
        float reach;  // the limit it should stop at
    };
    // The sign of the spin picks the limit that is tested: positive runs into 0.5, negative into
    // -0.3. Unequal limits would expose a swapped or mirrored pair.
    for (const Case tc : {Case{6.0f, 0.5f}, Case{-6.0f, -0.3f}}) {
        Pendulum p;
        HingeDesc h = p.Hinge();
        h.limited = true;
        h.lowerAngle = -0.3f;
        h.upperAngle = 0.5f;
        ASSERT_TRUE(p.c.World().AddHinge(h));
        p.c.World().SetAngularVelocity(p.bar, {0, 0, tc.spin});
        float low = 0, high = 0, drift = 0;
        for (int i = 0; i < 100; ++i) {
            p.c.Step();
            const glm::quat q = p.c.Rotation(p.bar);
            // For a turn purely about z, q.z and q.w are the sine and cosine of half the angle; at
            // 0.5 rad they are about 0.247 and 0.969. The check on q.x and q.y keeps this valid.
            const float angle = 2.0f * std::atan2(q.z, q.w);
            low = std::min(low, angle);
            high = std::max(high, angle);
            drift = std::max(drift, glm::distance(p.BarPivot(), p.pivot));
            // The hinge allows no turn about any other axis.
            EXPECT_NEAR(std::fabs(q.x) + std::fabs(q.y), 0.0f, 1e-3f);
        }
        EXPECT_LT(drift, 0.03f) << tc.spin;
        EXPECT_NEAR(tc.spin > 0 ? high : low, tc.reach, 0.06f) << tc.spin;
    }
}

TEST(PhysicsJoint, ConeTwistLimitsSwingAndTwist) {
    struct Case {
        const char* name;
        glm::vec3 spin;
        bool swing;  // which limit is being tested
    };
    // The swing case spins about x and z together, so the limit is tested in a slanted direction
    // and not just along one axis.
    const Case cases[] = {{"swing", {8, 0, 3}, true}, {"twist", {0, 8, 0}, false}};
    for (const Case& tc : cases) {
        Pendulum p;
        ConeTwistDesc j = p.ConeTwist();
        j.swingSpan = 0.5f;
        j.twistSpan = 0.3f;
        ASSERT_TRUE(p.c.World().AddConeTwist(j));
        p.c.World().SetAngularVelocity(p.bar, tc.spin);
        float most = 0, drift = 0;
        for (int i = 0; i < 100; ++i) {
            p.c.Step();
            const glm::quat q = p.c.Rotation(p.bar);
            // The negated y of the turned down vector is the cosine of the swing: 1 when hanging
            // straight, about 0.878 at 0.5 rad. Rounding can push it just past 1, where acos would
            // return NaN, hence the clamp.
            const float swing =
                std::acos(std::clamp((q * glm::vec3(0, -1, 0)).y * -1.0f, -1.0f, 1.0f));
            const float twist = std::fabs(2.0f * std::atan2(q.y, q.w));
            most = std::max(most, tc.swing ? swing : twist);
            drift = std::max(drift, glm::distance(p.BarPivot(), p.pivot));
        }
        EXPECT_LT(drift, 0.05f) << tc.name;
        EXPECT_NEAR(most, tc.swing ? 0.5f : 0.3f, 0.08f) << tc.name;
    }
}

TEST(PhysicsJoint, JointLetsGoWhenRemovedOrWhenABodyIsDisabled) {
    for (bool remove : {true, false}) {
        Pendulum p;
        const ConstraintId joint = p.c.World().AddHinge(p.Hinge());
        p.c.Simulate(0.5f);
        // Shows that the joint was holding beforehand, so the later drop is due to letting go.
        EXPECT_LT(glm::distance(p.BarPivot(), p.pivot), 0.02f);
        if (remove)
            EXPECT_TRUE(p.c.World().RemoveConstraint(joint));
        else
            p.c.World().SetEnabled(p.anchor, false);
        p.c.Simulate(0.5f);
        // Half a second of free fall takes the bar down about 1.23 m, more than the 1 m asked for.
        EXPECT_LT(p.c.Position(p.bar).y, 3.5f - 1.0f) << remove;
    }
}

// With b left empty, pivotB and axisB are read as world values. The door's left edge, at x = 0.5 -
// 0.5, starts exactly on that world pivot.
TEST(PhysicsJoint, HingeWithoutSecondBodyHoldsToTheWorld) {
    PhysicsTestContext c;
    const BodyId door = c.CreateBox({0.5f, 1, 0}, {1, 2, 0.1f}, MotionType::Dynamic);
    HingeDesc h;
    h.a = door;
    h.pivotA = {-0.5f, 0, 0};
    h.axisA = {0, 1, 0};
    h.pivotB = {0, 1, 0};
    h.axisB = {0, 1, 0};
    ASSERT_TRUE(c.World().AddHinge(h));
    // About 3 rad/s: door inertia about the hinge is m * w^2 / 3.
    c.World().AddForceAtPoint(door, {0, 0, 1}, {1, 1, 0}, ForceMode::Impulse);
    c.Simulate(1.0f);
    const glm::vec3 hingeEnd = c.Position(door) + c.Rotation(door) * glm::vec3(-0.5f, 0, 0);
    // Without the joint the door would have dropped about 4.9 m by now, so this also shows that
    // the hinge carries its weight.
    EXPECT_LT(glm::distance(hingeEnd, glm::vec3(0, 1, 0)), 0.03f);
    EXPECT_GT(glm::length(c.World().GetAngularVelocity(door)), 0.1f);  // it swings, not falls
}

}  // namespace platform::physics
