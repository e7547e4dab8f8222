#pragma once

#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace platform::physics {

// A rigid-body world addressed by handles. One thread only.
//
// Every call that takes a handle refuses a null, destroyed or otherwise stale one: setters return
// false and change nothing, getters return the documented default. Nothing crashes on a stale
// handle.
//
// Pools: keep bodies and toggle SetEnabled rather than destroying and creating them (destroying a
// solid body walks every broadphase pair). A disabled body is out of the broadphase and costs the
// steps nothing; it comes back at the pose it has when enabled, so place it first. Make pooled
// bodies disabled (BodyDesc::enabled): enabling many solids at one spot pairs each new one with
// all the others there.
//
// Step order, all inside one Step(dt):
//   1. forces added since the last Step and gravity act for exactly dt (one step, no substeps);
//      kinematic bodies moved with MoveKinematic get the velocity displacement / dt;
//   2. contacts and joints are solved, dynamic bodies move;
//   3. trigger overlaps are measured at the poses every body has now, and Events() is rebuilt.
// So after Step, Events() agrees with GetPose() of every body.
class PhysicsWorld {
public:
    // The Bullet-backed world. Gravity starts at (0, -9.81, 0); every layer pair collides.
    static std::unique_ptr<PhysicsWorld> Create();

    virtual ~PhysicsWorld() = default;

    // --- Bodies ---------------------------------------------------------------------------

    // Null (and an error in the log) for an invalid description: non-positive sizes, a layer
    // outside 0..31, a dynamic body without mass or with a mesh, a mesh with a bad index.
    virtual BodyId CreateBody(const BodyDesc& desc) = 0;
    // Also removes the body's joints. Trigger pairs it was in end with one Exit at the next Step.
    virtual bool DestroyBody(BodyId id) = 0;
    virtual bool IsValid(BodyId id) const = 0;

    // A disabled body takes part in nothing: no contacts, no joints, no trigger pairs, no
    // queries, no motion. Its pose and velocity are kept. Trigger pairs it was in end with one
    // Exit at the next Step; disabling and enabling between two Steps gives Exit then Enter.
    virtual bool SetEnabled(BodyId id, bool enabled) = 0;
    virtual bool IsEnabled(BodyId id) const = 0;  // false for a stale handle

    // Teleports; queries see the new pose at once. Static bodies move only this way. A kinematic
    // body arrives with no velocity (use MoveKinematic to push what it meets). A dynamic body is
    // reset: velocities and pending forces cleared, woken.
    virtual bool SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) = 0;
    // Kinematic bodies only (solid or trigger): reaches the pose at the next Step, moving at the
    // velocity that takes it there in dt, so dynamic bodies in the way are pushed.
    virtual bool MoveKinematic(BodyId id, const glm::vec3& position, const glm::quat& rotation) = 0;
    // Position is the body's origin (the shape centre minus the scaled, rotated centre offset).
    virtual bool GetPose(BodyId id, glm::vec3& position, glm::quat& rotation) const = 0;
    // Rebuilds the shape (see ShapeDesc for the rules); the pose is kept. Not for every frame.
    virtual bool SetScale(BodyId id, const glm::vec3& scale) = 0;
    virtual glm::vec3 GetScale(BodyId id) const = 0;  // zero for a stale handle

    // Velocities are of the centre of mass, world space, m/s and rad/s. A kinematic body reports
    // the velocity of its last Step. Setting is for enabled dynamic bodies only (it wakes them).
    virtual glm::vec3 GetLinearVelocity(BodyId id) const = 0;
    virtual bool SetLinearVelocity(BodyId id, const glm::vec3& velocity) = 0;
    virtual glm::vec3 GetAngularVelocity(BodyId id) const = 0;
    virtual bool SetAngularVelocity(BodyId id, const glm::vec3& velocity) = 0;

    // Enabled dynamic bodies only; each call wakes the body. Locked rotation axes stay locked.
    virtual bool AddForce(BodyId id, const glm::vec3& force, ForceMode mode) = 0;
    // Applied at a world point, so it also turns the body.
    virtual bool AddForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& point,
                                 ForceMode mode) = 0;
    virtual bool AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) = 0;

    // A dynamic body falls asleep after about 2 s below 0.8 m/s and 1 rad/s; it wakes when
    // touched by an awake body, pushed, moved, or when what it rests on is moved, disabled or
    // destroyed. Static, kinematic and trigger bodies never report sleeping.
    virtual bool IsSleeping(BodyId id) const = 0;
    virtual bool WakeUp(BodyId id) = 0;

    // True makes the body kinematic; false makes it dynamic (refused for a mesh, or when the
    // description's mass was not positive). Velocities are cleared either way.
    virtual bool SetKinematic(BodyId id, bool kinematic) = 0;
    virtual MotionType GetMotion(BodyId id) const = 0;  // Static for a stale handle
    // Pairs that stop counting end with Exit at the next Step.
    virtual bool SetTrigger(BodyId id, bool trigger) = 0;
    virtual bool IsTrigger(BodyId id) const = 0;
    virtual bool SetLayer(BodyId id, int layer) = 0;
    virtual int GetLayer(BodyId id) const = 0;  // -1 for a stale handle
    virtual bool SetGravityEnabled(BodyId id, bool enabled) = 0;
    virtual uint64_t GetUser(BodyId id) const = 0;  // 0 for a stale handle

    // --- World ----------------------------------------------------------------------------

    // m/s^2; applies to every body that uses gravity, asleep or not.
    virtual void SetGravity(const glm::vec3& gravity) = 0;
    virtual glm::vec3 GetGravity() const = 0;

    // Symmetric. Decides both contacts between solid bodies and which solid bodies a trigger
    // senses. Queries use their own layer mask instead.
    virtual void SetLayersCollide(int a, int b, bool collide) = 0;
    virtual bool LayersCollide(int a, int b) const = 0;

    // One fixed step of exactly dt seconds (the engine uses 0.02). dt <= 0 moves nothing but
    // still re-measures trigger overlaps.
    virtual void Step(float dt) = 0;

    // Trigger events of the last Step, valid until the next one, sorted by trigger handle then
    // other handle; for one pair an Exit comes before an Enter.
    //   - A trigger senses solid bodies only; two triggers never sense each other.
    //   - Overlap is tested on the shapes, touching counts, never on bounding boxes. Pairs of
    //     spheres, capsules and boxes are closed-form except capsule against box, which like
    //     every test against a mesh converges to within 1e-4 of the distance between the shape
    //     cores (segment, box, triangle). A mesh trigger never senses a mesh body.
    //   - Enter on the first Step a pair overlaps, Stay on every later Step while it does, Exit
    //     on the first Step it does not, or after either side was disabled, destroyed, turned
    //     into a trigger / solid, or moved to layers that do not collide.
    //   - Triggers and solid bodies of every motion type pair up; a dynamic trigger falls and
    //     keeps its velocity but touches nothing.
    //   - An Exit for a destroyed body carries its old handle and user value; after it, that
    //     body never appears again.
    virtual const std::vector<TriggerEvent>& Events() const = 0;

    // --- Queries (solid, enabled bodies on layers in layerMask; triggers are never hit) --------

    // Closest hit along direction (normalised here) within maxDistance; closed-form on spheres,
    // capsules and boxes, Bullet's triangle test on meshes (both faces). A ray starting inside
    // a sphere, capsule or box does not hit it. Equal distances go to the lower handle. `out`
    // may be null.
    virtual bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         uint32_t layerMask, RayHit* out) const = 0;
    // Bodies whose shape overlaps the sphere exactly (touching counts), sorted by handle.
    // `out` is cleared first; a reused vector does not allocate once the world stops growing.
    virtual void OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                               std::vector<BodyId>& out) const = 0;

    // --- Joints ---------------------------------------------------------------------------

    // Null when a handle is stale (or b equals a). A joint acts only while both bodies are
    // enabled and solid, and is removed with either body. Bullet joints are soft: under large
    // loads the pivots part by a few centimetres.
    virtual ConstraintId AddHinge(const HingeDesc& desc) = 0;
    virtual ConstraintId AddConeTwist(const ConeTwistDesc& desc) = 0;
    virtual bool RemoveConstraint(ConstraintId id) = 0;
    virtual bool IsValid(ConstraintId id) const = 0;
};

}  // namespace platform::physics
