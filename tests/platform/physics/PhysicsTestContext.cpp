/*
 * Wraps one physics world for the tests. The shape helpers fill a BodyDesc and pass it to Create,
 * while Step advances the world and appends that step's events to a log, which Kinds reads back as
 * letters. Stepping through World() directly would bypass both the log and the step count.
 */
#include "PhysicsTestContext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Format.h"

namespace platform::physics {

PhysicsTestContext::PhysicsTestContext() : world(PhysicsWorld::Create()) {}

BodyId PhysicsTestContext::Create(BodyDesc desc) {
    // Zero counts as not chosen, so a test cannot ask for user value 0. Given numbers start at
    // 100; values a test picks itself should stay clear of those.
    if (desc.user == 0) desc.user = nextUser++;
    const BodyId id = world->CreateBody(desc);
    // A non-fatal check, because a fatal one cannot be used in a function that returns a value.
    // The test runs on with the refused id.
    EXPECT_TRUE(id) << "body refused";
    return id;
}

BodyId PhysicsTestContext::CreateFloor(int layer) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Box({200.0f, 2.0f, 200.0f});
    desc.position = {0.0f, -1.0f, 0.0f};
    desc.layer = layer;
    return Create(desc);
}

BodyId PhysicsTestContext::CreateBox(const glm::vec3& position, const glm::vec3& size,
                                     MotionType motion, int layer) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Box(size);
    desc.motion = motion;
    desc.position = position;
    desc.layer = layer;
    return Create(desc);
}

BodyId PhysicsTestContext::CreateSphere(const glm::vec3& position, float radius, MotionType motion,
                                        int layer) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Sphere(radius);
    desc.motion = motion;
    desc.position = position;
    desc.layer = layer;
    return Create(desc);
}

BodyId PhysicsTestContext::CreateCapsule(const glm::vec3& position, float radius, float height,
                                         MotionType motion, int layer) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Capsule(radius, height);
    desc.motion = motion;
    desc.position = position;
    desc.layer = layer;
    return Create(desc);
}

BodyId PhysicsTestContext::CreateSphereTrigger(const glm::vec3& position, float radius,
                                               MotionType motion, int layer) {
    BodyDesc desc;
    desc.shape = ShapeDesc::Sphere(radius);
    desc.motion = motion;
    desc.trigger = true;
    desc.position = position;
    desc.layer = layer;
    return Create(desc);
}

void PhysicsTestContext::Step() {
    world->Step(kStep);
    // Counted before logging, so that events of the first step carry 1.
    ++steps;
    for (const TriggerEvent& e : world->Events()) log.push_back({steps, e});
}

void PhysicsTestContext::Simulate(float seconds) {
    // Rounded because the division is inexact: a quotient of 49.99999 has to give 50 steps, where
    // a plain cast would give 49.
    const int count = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < count; ++i) Step();
}

std::string PhysicsTestContext::Kinds(BodyId trigger, BodyId other) const {
    std::string kinds;
    for (const LoggedEvent& e : log) {
        if (e.event.trigger != trigger || e.event.other != other) continue;
        // The kind is used as an index, so the letters must keep the order of the enum's values.
        kinds += "ESX"[static_cast<int>(e.event.kind)];
    }
    return kinds;
}

std::string PhysicsTestContext::LastStep() const {
    std::string text;
    for (const TriggerEvent& e : world->Events())
        text += Format("{0} {1} {2}\n", std::string(1, "ESX"[static_cast<int>(e.kind)]),
                       e.triggerUser, e.otherUser);
    return text;
}

glm::vec3 PhysicsTestContext::Position(BodyId id) const {
    // Starts as NaN so that a pose GetPose does not write fails a nearness check instead of
    // passing for the origin.
    glm::vec3 p(NAN);
    glm::quat q;
    world->GetPose(id, p, q);
    return p;
}

glm::quat PhysicsTestContext::Rotation(BodyId id) const {
    glm::vec3 p;
    glm::quat q(NAN, NAN, NAN, NAN);
    world->GetPose(id, p, q);
    return q;
}

}  // namespace platform::physics
