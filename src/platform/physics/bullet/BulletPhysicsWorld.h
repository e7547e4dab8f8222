#pragma once

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/core/HandleAllocator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletDispatcher.h"
#include "platform/physics/bullet/BulletOverlapFilter.h"
#include "platform/physics/bullet/BulletRoom.h"
#include "platform/physics/bullet/ExactOverlap.h"
#include "platform/physics/bullet/PairRules.h"

namespace platform::physics::bullet {

// PhysicsWorld on a btDiscreteDynamicsWorld with a btDbvtBroadphase.
//
// Every body is a btRigidBody whose transform sits at the shape centre (so no compound shapes
// are needed for a centre offset).
//
// Solid bodies are in the Bullet world. Triggers are not: they sit in a tree of their own, and
// after each step that tree is collided against the world's broadphase trees and each candidate
// pair is tested exactly (ExactOverlap) at the final poses. Keeping triggers out of the world's
// broadphase is what makes large sensing spheres cheap: moving one never searches for pairs
// against the other triggers, and no pair cache entries exist for trigger pairs. The world
// integrates dynamic triggers and derives kinematic trigger velocities itself. No ghost objects
// are used: their pair lists are bounding-box only.
//
// Trigger sensing keeps trees of its own, one per layer for triggers and one per layer for
// enabled solids, and pairs only trees whose layers collide, so a sensor never visits the
// bodies of its own side or the ground. The solids' sensing leaves mirror the Bullet proxies.
//
// The sensing pairs persist between steps, like a broadphase pair cache: a pair is kept while
// the fattened leaves of its two bodies overlap. Only a leaf refitted or inserted since the last
// step is looked up in the other side's trees, and only for pairs that its old leaf did not
// already have. A kept pair whose two bodies kept their pose and shape keeps its exact result.
// The pair list stays sorted by key, so each step's events come from one merge with the new
// pairs, without sorting the pairs in play.
//
// A disabled body leaves every tree and the Bullet world, and returns at the pose it has when
// it is enabled again: pooled and dead bodies cost the steps nothing. A body made disabled is
// never added at all, so pools filled at one spot make no pairs there. A trigger switched on gets
// its leaf at the next trigger pass, together with every other trigger switched on since, in an
// order that keeps the tree balanced: a volley of pooled shots back into flight costs a few
// hundred instructions a shot, not a walk down a chain of the shots before it.
class BulletPhysicsWorld final : public PhysicsWorld {
public:
    // Plain measures every (trigger, solid) pair exactly at every step, with no trees or kept
    // results: the reference the incremental pass is checked against. Events are the same.
    enum class TriggerPass { Incremental, Plain };

    explicit BulletPhysicsWorld(TriggerPass pass = TriggerPass::Incremental);
    ~BulletPhysicsWorld() override;
    BulletPhysicsWorld(const BulletPhysicsWorld&) = delete;
    BulletPhysicsWorld& operator=(const BulletPhysicsWorld&) = delete;

    BodyId CreateBody(const BodyDesc& desc) override;
    bool DestroyBody(BodyId id) override;
    bool IsValid(BodyId id) const override;
    bool SetEnabled(BodyId id, bool enabled) override;
    bool IsEnabled(BodyId id) const override;
    bool SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) override;
    bool MoveKinematic(BodyId id, const glm::vec3& position, const glm::quat& rotation) override;
    bool GetPose(BodyId id, glm::vec3& position, glm::quat& rotation) const override;
    bool SetScale(BodyId id, const glm::vec3& scale) override;
    glm::vec3 GetScale(BodyId id) const override;
    glm::vec3 GetLinearVelocity(BodyId id) const override;
    bool SetLinearVelocity(BodyId id, const glm::vec3& velocity) override;
    glm::vec3 GetAngularVelocity(BodyId id) const override;
    bool SetAngularVelocity(BodyId id, const glm::vec3& velocity) override;
    bool AddForce(BodyId id, const glm::vec3& force, ForceMode mode) override;
    bool AddForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& point,
                         ForceMode mode) override;
    bool AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) override;
    bool IsSleeping(BodyId id) const override;
    bool WakeUp(BodyId id) override;
    bool SetKinematic(BodyId id, bool kinematic) override;
    MotionType GetMotion(BodyId id) const override;
    bool SetTrigger(BodyId id, bool trigger) override;
    bool IsTrigger(BodyId id) const override;
    bool SetLayer(BodyId id, int layer) override;
    int GetLayer(BodyId id) const override;
    bool SetGravityEnabled(BodyId id, bool enabled) override;
    uint64_t GetUser(BodyId id) const override;

    void SetGravity(const glm::vec3& gravity) override;
    glm::vec3 GetGravity() const override { return gravity; }
    void SetLayersCollide(int a, int b, bool collide) override;
    bool LayersCollide(int a, int b) const override;

    void Step(float dt) override;
    const std::vector<TriggerEvent>& Events() const override { return events; }

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 uint32_t layerMask, RayHit* out) const override;
    void OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                       std::vector<BodyId>& out) const override;

    ConstraintId AddHinge(const HingeDesc& desc) override;
    ConstraintId AddConeTwist(const ConeTwistDesc& desc) override;
    bool RemoveConstraint(ConstraintId id) override;
    bool IsValid(ConstraintId id) const override;

private:
    struct Body {
        std::unique_ptr<btRigidBody> rigid;
        std::unique_ptr<btCollisionShape> shape;
        // A mesh keeps its unscaled tree; the scaled wrapper above is what collides.
        std::vector<glm::vec3> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btTriangleIndexVertexArray> meshArray;
        std::unique_ptr<btBvhTriangleMeshShape> meshTree;

        ShapeDesc shapeDesc;  // spans cleared: the mesh lives in meshVertices / meshIndices
        glm::vec3 scale{1.0f};
        btVector3 offset{0, 0, 0};  // scaled shape centre in the body frame
        ExactShape exact;
        btDbvtNode* triggerLeaf = nullptr;  // enabled triggers: in triggerTrees[layer]
        bool leafPending = false;           // enabled triggers: listed in pendingTriggers
        btDbvtNode* solidLeaf = nullptr;    // enabled solids: in solidTrees[layer]
        bool inWorld = false;               // enabled solids: in the Bullet world
        // In the Bullet world, moved since its broadphase box was last refitted: listed in
        // staleProxies.
        mutable bool proxyStale = false;
        int movingTrigger = -1;  // enabled moving triggers: index in movingTriggers

        MotionType motion = MotionType::Static;
        float mass = 0.0f;
        bool useGravity = true;
        glm::bvec3 lockRotation{false, false, false};
        uint64_t user = 0;
        btTransform travelPose = btTransform::getIdentity();  // the pose Sensing::travel is up to
        btScalar coreReach = 0;  // farthest core point from the shape centre that turns
        // The sensing leaf's volume at the last trigger pass. Invalid until the pass has seen
        // the leaf since it was inserted or changed layer; the leaf's pairs are all looked up then.
        btDbvtVolume passVolume;
        bool passVolumeValid = false;
        bool leafMoved = false;       // queued in movedLeaves
        bool restedLastStep = false;  // dynamic: asleep after the last Step
        // A disabled dynamic body keeps its velocity here; Bullet would damp it meanwhile.
        btVector3 parkedLinear{0, 0, 0};
        btVector3 parkedAngular{0, 0, 0};
        std::vector<uint32_t> joints;
    };

    // A joint is in the Bullet world only while it can act: both bodies enabled and solid.
    struct Joint {
        std::unique_ptr<btTypedConstraint> constraint;
        uint32_t bodyA = 0;  // handles
        uint32_t bodyB = 0;  // 0 when held to the world
        bool collideConnected = false;
        bool inWorld = false;
    };

    // What the trigger pass reads of a body for every pair, in one cache line per slot.
    struct Sensing {
        enum Role : uint8_t { kNone, kTrigger, kSolid };
        uint32_t handle = 0;  // 0 while the slot is free
        // Bumped whenever the pose or the shape changes: a pair whose two bodies kept theirs
        // keeps its exact result.
        uint32_t poseVersion = 0;
        // Bumped when the body leaves every trigger pair at once (disabled, trigger flag
        // flipped), so a pair that is back by the next Step still reports Exit then Enter.
        uint32_t epoch = 0;
        uint8_t layer = 0;
        Role role = kNone;  // kTrigger, kSolid: enabled, with its leaf in a sensing tree
        // A bound on how far the shape's core has moved in all (m): each pose change adds the
        // centre's move and the turn times Body::coreReach. A pair measured with a gap (or a
        // depth) of g keeps its result until the two bodies' travel since then exceeds g. A new
        // shape adds kShapeChanged.
        double travel = 0.0;
        btDbvtVolume volume;     // of the sensing leaf, while role is not kNone
        uint32_t refitPass = 0;  // the last trigger pass that saw the leaf inserted or refitted
    };

    // A (trigger, solid) pair whose sensing leaves overlapped at the last Step; `key` orders by
    // trigger handle, then other handle.
    struct Pair {
        uint64_t key = 0;
        uint64_t triggerUser = 0;
        uint64_t otherUser = 0;
        uint32_t triggerEpoch = 0;  // at the last Step the pair overlapped
        uint32_t otherEpoch = 0;
        uint32_t triggerPose = 0;  // poseVersions the exact result was measured at
        uint32_t otherPose = 0;
        // The result holds while the two bodies' travel sums stay below this.
        double travelLimit = 0.0;
        bool overlapping = false;
    };

    Body* Find(BodyId id);
    const Body* Find(BodyId id) const;
    uint32_t SlotOf(BodyId id) const { return HandleAllocator::Slot(id.value); }

    // Shape, exact shape and centre offset from shapeDesc and scale.
    void BuildShape(Body& body);
    btTransform CenterTransform(const Body& body, const glm::vec3& position,
                                const glm::quat& rotation) const;
    // Mass, collision flags, gravity and rotation locks from the body's state.
    void ApplyState(uint32_t slot);
    void ApplyActivation(uint32_t slot);
    // Solids: makes the broadphase look for every pair of this body again, through the filter.
    void RefreshPairs(uint32_t slot);
    // Puts the body in the Bullet world (solid) or the trigger tree (trigger), or takes it out.
    void Insert(uint32_t slot);
    void Remove(uint32_t slot);
    // After the body moved: broadphase bounds and sensing leaf for a solid, tree leaf for a
    // trigger. Nothing for a disabled body (it gets its bounds when it comes back).
    void UpdateBounds(uint32_t slot);
    // After the pose of the body was set: its pairs are measured again once it moved enough.
    void PoseChanged(uint32_t slot);
    // Bullet's broadphase boxes serve the world's contacts and rays only, so a body moved by
    // hand gets its box refitted when one of them needs it, not at every move: before a ray, and
    // before a step, where the step does not refit it itself (static bodies) and something
    // dynamic could meet it. A crowd of colliders moved every frame then refits once a step at
    // most, and not at all where nothing dynamic is about.
    void UpdateProxies(bool forStep) const;
    // Refits the sensing leaf of a solid to its pose, when it left the leaf's margin.
    void UpdateSolidLeaf(uint32_t slot);
    // Sensing leaves follow the dynamic solids the world step moved.
    void FollowSimulatedSolids();
    // Wakes the dynamic bodies that have contacts with this one.
    void WakeTouching(const btRigidBody& rigid);
    void UpdateJoints(const Body& body);
    void UpdateJoint(Joint& joint);
    bool CanAct(uint32_t handle) const;
    void MoveTriggers(float dt);
    // Room in Bullet's per-step arrays for every body and joint made so far.
    void MakeRoom();
    ConstraintId AddJoint(std::unique_ptr<btTypedConstraint> constraint, BodyId a, BodyId b,
                          bool collideConnected);
    // Gives the triggers enabled since the last trigger pass their leaves, the whole batch at
    // once (shots taken from a pool go back into flight together).
    void InsertPendingTriggers();
    // Queues a refitted or inserted sensing leaf for the next trigger pass.
    void LeafMoved(uint32_t slot);
    void MeasureTriggers();
    // Adds to `found` the keys of pairs that may be missing from `pairs`: those of the queued
    // leaves, or every pair of the trees after the layer matrix changed.
    void FindNewPairs();
    // One pass in key order over `pairs` and `found`: drops the pairs that ended, measures the
    // ones that moved, and writes the events.
    void MergePairs();
    void MeasureTriggersPlain();
    uint64_t PairKey(uint32_t triggerSlot, uint32_t otherSlot) const {
        return (uint64_t(bodyHandles.HandleOf(triggerSlot)) << 32) |
               bodyHandles.HandleOf(otherSlot);
    }
    bool ValidateJointBodies(BodyId a, BodyId b) const;
    // Room in the body's own joint lists for all its joints, taken while they are parked.
    void ReserveJointRefs(uint32_t slot);

    PairRules rules;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<BulletDispatcher> dispatcher;
    std::unique_ptr<BulletOverlapFilter> overlapFilter;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<RoomySolver> solver;
    std::unique_ptr<RoomyDynamicsWorld> world;
    std::array<btDbvt, kLayerCount> triggerTrees;
    std::array<btDbvt, kLayerCount> solidTrees;
    // Stack of the sphere query's tree walk, kept so a query allocates nothing.
    mutable btAlignedObjectArray<const btDbvtNode*> queryStack;

    HandleAllocator bodyHandles;
    HandleAllocator jointHandles;
    std::vector<Body> bodies;      // by slot
    std::vector<Sensing> sensing;  // by slot
    std::vector<Joint> joints;     // by slot
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    TriggerPass triggerPass;
    size_t roomBodies = 0;  // slots and joints MakeRoom last made room for
    size_t roomJoints = 0;
    std::vector<Pair> pairs;      // sorted by key; the plain pass keeps overlapping pairs only
    std::vector<Pair> nextPairs;  // scratch for the Step being measured
    std::vector<uint64_t> found;  // keys of candidate pairs, unsorted until the merge
    std::vector<uint32_t> movedLeaves;
    mutable std::vector<uint32_t> staleProxies;  // bodies whose Body::proxyStale is set, any order
    int dynamicInWorld = 0;                      // dynamic solids in the Bullet world
    // Triggers enabled since the last trigger pass, with no leaf yet (any order; an entry whose
    // body is no longer leafPending is skipped), and the pass's scratch for inserting them.
    std::vector<uint32_t> pendingTriggers;
    struct PendingLeaf {
        uint32_t slot = 0;
        btVector3 min, max;
    };
    std::vector<PendingLeaf> leafBatch;
    std::vector<std::pair<size_t, size_t>> batchRanges;
    std::vector<uint32_t> movingTriggers;  // enabled kinematic and dynamic triggers, any order
    // The layer matrix changed: the next pass walks whole trees for pairs.
    bool findAllPairs = false;
    bool wholePass = false;  // this pass walked whole trees: every kept pair is checked
    uint32_t pass = 0;       // trigger passes so far
    std::vector<TriggerEvent> events;
};

}  // namespace platform::physics::bullet
