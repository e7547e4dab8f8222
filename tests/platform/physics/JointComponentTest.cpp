#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Joints.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// An engine with physics only, and builders for boxes.
struct JointWorld : TestWorld {
    PhysicsSystem physics;
    JointWorld() { engine.Install<PhysicsSystem>(&physics); }
    ~JointWorld() { engine.UnloadAll(); }

    Rigidbody* Box(const std::string& name, const Vector3& at, bool kinematic = false,
                   GameObject* parent = nullptr) {
        GameObject* o = Make(name, parent);
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        return rb;
    }
    void Ground() {
        GameObject* g = Make("Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {50, 1, 50};
    }
};

// Pushes its body about one world axis every physics step.
struct Twister : Behaviour {
    Vector3 acceleration{0, 0, 0};  // rad/s²
    void FixedUpdate() override {
        GetComponent<Rigidbody>()->AddTorque(acceleration, ForceMode::Acceleration);
    }
};

float Gap(const Joint& j) {
    return glm::length(j.WorldAnchor() - j.ConnectedWorldAnchor());
}

// Degrees turned about +x, for bodies that turn about x only.
float PitchDegrees(const Quaternion& q) {
    Quaternion p = q.w < 0 ? -q : q;
    return glm::degrees(2 * std::atan2(p.x, p.w));
}

}  // namespace

// A collider enabled for the first time has no body until the next physics step; the joint is
// made in that same step, before the world moves, so the bodies never step apart unjoined.
TEST(JointComponent, WaitsForBothBodiesAndJoinsThemBeforeTheirFirstStep) {
    JointWorld w;
    Rigidbody* top = w.Box("Top", {0, 5, 0}, true);
    Rigidbody* bob = w.Box("Bob", {0, 4, 0});
    bob->GetComponent<Collider>()->SetEnabled(false);
    auto* joint = bob->gameObject()->AddComponent<ConeTwistJoint>();
    joint->connectedBody = top;
    joint->anchor = {0, 1, 0};  // the top's centre
    w.Frames(10);
    EXPECT_FALSE(joint->IsCreated());
    EXPECT_FLOAT_EQ(bob->transform()->position().y, 4);

    bob->GetComponent<Collider>()->SetEnabled(true);
    const int64_t steps = w.engine.fixedStepCount();
    while (w.engine.fixedStepCount() == steps) w.Frames(1);
    EXPECT_TRUE(joint->IsCreated());
    // One step of free fall would have dropped it 4 mm; the joint holds it at once.
    EXPECT_NEAR(bob->transform()->position().y, 4, 1e-4f);
    w.Seconds(2);
    EXPECT_LT(Gap(*joint), 0.01f);
    EXPECT_NEAR(bob->transform()->position().y, 4, 0.02f);
}

TEST(JointComponent, WithoutAConnectedBodyHoldsItsBodyToTheWorld) {
    JointWorld w;
    Rigidbody* bob = w.Box("Bob", {1, 3, 0});
    auto* hinge = bob->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = {-1, 0, 0};  // a pivot 1 m left of the box's centre, at (0, 3, 0)
    hinge->axis = {0, 0, 1};
    w.Seconds(3);
    ASSERT_TRUE(hinge->IsCreated());
    EXPECT_LT(glm::length(hinge->ConnectedWorldAnchor() - Vector3(0, 3, 0)), 1e-4f);
    // Swinging through the bottom at 4.4 m/s it stretches a little, and stays in the hinge's
    // plane.
    EXPECT_LT(Gap(*hinge), 0.03f);
    const Vector3 p = bob->transform()->position();
    EXPECT_NEAR(glm::length(p - Vector3(0, 3, 0)), 1, 0.03f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
}

// Limits count from the rest pose, also when the two bodies rest turned apart, and say how far
// this body turns relative to the connected one (its right-handed turn about the axis).
TEST(JointComponent, HingeLimitsCountFromTheRestPose) {
    struct Case {
        const char* name;
        float restPitch;  // of the connected body, degrees
        float push;       // rad/s² about +x on this body
        float expected;   // degrees turned from rest
    };
    const Case cases[] = {
        {"up to the upper limit", 0, 40, 30},
        {"down to the lower limit", 0, -40, -10},
        {"connected body resting turned, upper", 50, 40, 30},
        {"connected body resting turned, lower", 50, -40, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JointWorld w;
        Rigidbody* frame = w.Box("Frame", {0, 2, 0}, true);
        frame->transform()->SetEulerAngles({c.restPitch, 0, 0});
        Rigidbody* door = w.Box("Door", {0, 2, 1});
        door->useGravity = false;
        auto* hinge = door->gameObject()->AddComponent<HingeJoint>();
        hinge->connectedBody = frame;
        hinge->anchor = {0, 0, -1};  // at the frame's centre
        hinge->axis = {1, 0, 0};
        hinge->useLimits = true;
        hinge->minAngle = -10;
        hinge->maxAngle = 30;
        w.Frames(2);
        ASSERT_TRUE(hinge->IsCreated());
        door->gameObject()->AddComponent<Twister>()->acceleration = {c.push, 0, 0};
        w.Seconds(1.5f);
        EXPECT_NEAR(PitchDegrees(door->transform()->rotation()), c.expected, 2);
        EXPECT_LT(Gap(*hinge), 0.01f);
    }
}

// Bullet solves limits softly: at 50 steps a second a limit that catches a swinging body lets
// it overshoot by a few degrees and stretches the joint by centimetres for a moment.
TEST(JointComponent, ConeKeepsTheTwistAxisWithinItsSwing) {
    JointWorld w;
    Rigidbody* shoulder = w.Box("Shoulder", {0, 3, 0}, true);
    Rigidbody* arm = w.Box("Arm", {0, 2, 0});
    auto* joint = arm->gameObject()->AddComponent<ConeTwistJoint>();
    joint->connectedBody = shoulder;
    joint->anchor = {0, 1, 0};  // 1 m up, at the shoulder
    joint->twistAxis = {0, -1, 0};
    joint->swingSpan = 30;
    w.Frames(2);
    arm->SetVelocity({3, 0, 0});  // a sideways kick that would swing it out to 57 degrees
    float widest = 0;
    float widestGap = 0;
    for (int i = 0; i < 90; ++i) {
        w.Frames(1);
        const Vector3 hang = glm::normalize(arm->transform()->position() - Vector3(0, 3, 0));
        widest = std::max(widest, glm::degrees(std::acos(glm::dot(hang, Vector3(0, -1, 0)))));
        widestGap = std::max(widestGap, Gap(*joint));
    }
    EXPECT_GT(widest, 25);
    EXPECT_LT(widest, 40);
    EXPECT_LT(widestGap, 0.12f);
    w.Seconds(4);  // still swinging: nothing damps it
    EXPECT_LT(Gap(*joint), 0.05f);
}

TEST(JointComponent, DisablingRemovesItAndEnablingJoinsFromThePoseOfThatMoment) {
    JointWorld w;
    w.Ground();
    Rigidbody* a = w.Box("A", {0, 0.2f, 0});
    Rigidbody* b = w.Box("B", {0, 3, 0});
    auto* joint = b->gameObject()->AddComponent<ConeTwistJoint>();
    joint->connectedBody = a;
    w.Frames(2);
    ASSERT_TRUE(joint->IsCreated());
    joint->SetEnabled(false);
    EXPECT_FALSE(joint->IsCreated());
    w.Seconds(2);  // b falls freely onto a
    EXPECT_LT(b->transform()->position().y, 1);

    joint->anchor = {0, 0, 0};
    joint->SetEnabled(true);
    w.Frames(2);
    ASSERT_TRUE(joint->IsCreated());
    const float restDistance = glm::length(b->transform()->position() - a->transform()->position());
    b->SetVelocity({0, 5, 0});
    w.Seconds(1);
    EXPECT_LT(Gap(*joint), 0.02f);
    EXPECT_NEAR(glm::length(b->transform()->position() - a->transform()->position()), restDistance,
                0.02f);
}

// Changing a collider's shape rebuilds its body under a new handle; the joint follows.
TEST(JointComponent, FollowsABodyRebuiltForANewShape) {
    JointWorld w;
    Rigidbody* top = w.Box("Top", {0, 5, 0}, true);
    GameObject* ball = w.Make("Ball");
    ball->transform().SetPosition({0, 4, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    ball->AddComponent<Rigidbody>();
    auto* joint = ball->AddComponent<ConeTwistJoint>();
    joint->connectedBody = top;
    joint->anchor = {0, 1, 0};
    w.Frames(2);
    const uint32_t before = sphere->Body();
    sphere->SetRadius(0.3f);
    w.Seconds(1);
    EXPECT_NE(sphere->Body(), before);
    EXPECT_TRUE(joint->IsCreated());
    EXPECT_NEAR(ball->transform().position().y, 4, 0.02f);
}

// Agents and game code write their object's place every frame even when it stays put; a
// dynamic body below (a ragdoll's part) must keep falling, not restart from rest each step.
TEST(JointComponent, PartsUnderAParentRewrittenInPlaceFallFreely) {
    JointWorld w;
    GameObject* soldier = w.Make("Soldier");
    soldier->transform().SetPosition({0, 10, 0});
    Rigidbody* part = w.Box("Part", {0, 10, 0}, false, soldier);
    struct StandStill : Behaviour {
        void Update() override { transform()->SetPosition(transform()->position()); }
    };
    soldier->AddComponent<StandStill>();
    w.Frames(1);
    const int64_t start = w.engine.fixedStepCount();
    const float startY = part->transform()->position().y;
    w.Seconds(0.5f);
    const float t = static_cast<float>(w.engine.fixedStepCount() - start) * 0.02f;
    EXPECT_NEAR(startY - part->transform()->position().y, 0.5f * 9.81f * t * t, 0.1f);
    EXPECT_NEAR(part->velocity().y, -9.81f * t, 0.05f);
}
