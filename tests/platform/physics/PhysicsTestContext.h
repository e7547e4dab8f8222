#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace platform::physics {

// Failure messages show handles as slot:generation.
inline void PrintTo(BodyId id, std::ostream* os) {
    *os << (id.value >> 12) << ':' << (id.value & 0xFFF);
}

// A fresh world per test, advanced by whole 0.02 s steps, with every trigger event kept.
class PhysicsTestContext {
public:
    static constexpr float kStep = 0.02f;

    struct LoggedEvent {
        int step;  // 1 for the first Step of the context
        TriggerEvent event;
    };

    PhysicsTestContext();

    PhysicsWorld& World() { return *world; }

    // Fails the test when the body is refused. `user` defaults to a number unique in the test.
    BodyId Create(BodyDesc desc);
    // Static box whose top face is at y = 0, 200 m square.
    BodyId CreateFloor(int layer = 0);
    BodyId CreateBox(const glm::vec3& position, const glm::vec3& size, MotionType motion,
                     int layer = 0);
    BodyId CreateSphere(const glm::vec3& position, float radius, MotionType motion, int layer = 0);
    BodyId CreateCapsule(const glm::vec3& position, float radius, float height, MotionType motion,
                         int layer = 0);
    BodyId CreateSphereTrigger(const glm::vec3& position, float radius,
                               MotionType motion = MotionType::Static, int layer = 0);

    void Step();
    void Simulate(float seconds);

    const std::vector<LoggedEvent>& Log() const { return log; }
    // One letter per logged event of this pair, in order: E(nter), S(tay), X (exit).
    std::string Kinds(BodyId trigger, BodyId other) const;
    // Events of the last Step as "E t o" lines (handles shown as the user values).
    std::string LastStep() const;
    int Steps() const { return steps; }

    glm::vec3 Position(BodyId id) const;
    glm::quat Rotation(BodyId id) const;

private:
    std::unique_ptr<PhysicsWorld> world;
    std::vector<LoggedEvent> log;
    int steps = 0;
    uint64_t nextUser = 100;
};

}  // namespace platform::physics
