#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavTypes.h"

namespace platform {

class NavigationSystem;

// A walker on the scene's navigation mesh. Game code sets the fields and the destination during
// its Update; the navigation system then moves every agent of the crowd once per frame (they
// avoid each other and the obstacles) and writes each agent's position back to its object.
// A disabled agent leaves the crowd and comes back, where its object stands, when enabled.
class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;          // units per second
    float angularSpeed = 360;    // degrees per second the object turns towards its walk
    float acceleration = 8;      // units per second squared
    float stoppingDistance = 0;  // arrives when the path left is this short
    float radius = 0.5f;         // body radius between agents
    float height = 2;
    bool isStopped = false;      // keeps the destination but does not move
    bool updateRotation = true;  // turn the object to face where it walks
    NavAvoidance avoidance = NavAvoidance::Medium;

    // A destination off the mesh goes to the nearest point on it.
    void SetDestination(const Vector3& target);
    Vector3 destination() const { return dest; }
    bool hasDestination() const { return hasDest; }
    Vector3 velocity() const;
    // Path length still to walk; 0 with no destination.
    float remainingDistance() const;
    bool HasArrived() const;
    // Moves the agent at once (snapped onto the mesh).
    void Warp(const Vector3& position);
    bool IsOnMesh() const { return !id.IsNone(); }

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("speed", &NavMeshAgent::speed);
        f.Field("angularSpeed", &NavMeshAgent::angularSpeed);
        f.Field("acceleration", &NavMeshAgent::acceleration);
        f.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
        f.Field("radius", &NavMeshAgent::radius);
        f.Field("height", &NavMeshAgent::height);
        f.Field("updateRotation", &NavMeshAgent::updateRotation);
    }

private:
    friend class NavigationSystem;
    NavigationSystem* system = nullptr;
    NavAgentId id;
    Vector3 dest{0, 0, 0};
    bool hasDest = false;
    bool destDirty = false;
    NavAgentParams pushed;
    bool pushedStopped = false;
    size_t slot = 0;
    Vector3 placedAt{0, 0, 0};  // where the crowd last put the object
    bool joinFailed = false;
    Vector3 joinFailedAt{0, 0, 0};
    uint64_t joinFailedMesh = 0;
};

// Marks its object's ground for the navigation mesh: a flat walkable rectangle of `size`
// (x by z, world units) centred on the object's position, at its height.
class NavMeshSurface : public Behaviour {
public:
    Vector2 size{100, 100};
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("size", &NavMeshSurface::size);
    }
};

// A solid box that agents walk round: `size` (full edges) scaled by the object, at `center`
// in the object's space, turned with the object's yaw. Its top is never walkable.
class NavMeshObstacle : public Behaviour {
public:
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};
    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("size", &NavMeshObstacle::size);
        f.Field("center", &NavMeshObstacle::center);
    }
};

}  // namespace platform
