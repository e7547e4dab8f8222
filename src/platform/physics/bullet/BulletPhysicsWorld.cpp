#include "platform/physics/bullet/BulletPhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/BulletMemory.h"
#include "platform/physics/bullet/ExactRaycast.h"

namespace platform::physics::bullet {

namespace {

// Smallest edge or radius a scaled shape keeps, m; a zero scale would make a degenerate shape.
constexpr float kMinExtent = 1e-4f;

// How far a body may move before its sensing leaf is refitted, m. A refit looks the leaf up in
// the other side's trees; a wider margin makes that rarer but keeps more candidate pairs, which
// measured slower on the level and bots scenes already at 0.3.
constexpr float kTriggerLeafMargin = 0.1f;
// The margin grows beyond that by this share of the leaf's half diagonal.
constexpr btScalar kLeafMarginPerEdge = btScalar(0.01);

// Travel that forces a pair to be measured again after a shape change, m.
constexpr double kShapeChanged = 1.0e6;
// Slack a kept result never relies on, m: well above the rounding of single-precision poses a
// few hundred metres from the origin.
constexpr btScalar kSlackGuard = btScalar(2e-3);

// Solver rows a joint may take at once: a cone-twist's three linear rows and three angular ones
// at its limits; a hinge takes at most six too.
constexpr int kMaxJointRows = 6;
// Least room made for contact points and broadphase pairs, so small worlds never grow them.
// Beyond it a world gets a contact point per dynamic body: fallen ragdolls soon sleep, and
// sleeping islands are not solved (1000 bots with 90 fallen solve under 512 points a step).
constexpr int kMinContactRoom = 256;
// A power of two already, so the rounding in MakeRoom leaves it at 1024 for worlds of up to 4096
// bodies.
constexpr size_t kMinPairRoom = 1024;
// Arrays of pointers below this many are grown during the first steps anyway.
constexpr size_t kSmallArray = 512;

// Sizes use a scale's magnitude, so a mirrored axis of -2 counts as 2 and no radius turns
// negative.
float MaxAbs(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

glm::quat Normalized(const glm::quat& q) {
    const float len = glm::length(q);
    // The negated test also catches NaN: a zero or NaN quaternion becomes no rotation at all.
    // CreateBody, SetPose and MoveKinematic do not check the rotation themselves and rely on this.
    if (!(len > 1e-6f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return q / len;
}

// One infinite or NaN component fails the whole vector. The callers use it to refuse input before
// it reaches Bullet, where the solver would spread it to touching bodies.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// btMatrix3x3 takes its nine values row by row, so each row gathers one coordinate of all three
// axes. With x = (1, 2, 3) the first column reads 1, 2, 3.
btMatrix3x3 FromColumns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

// Right-handed frame whose z is `axis` (hinges turn about frame z).
btMatrix3x3 FrameAroundZ(const btVector3& axis) {
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);  // q = axis x p
    return FromColumns(p, q, axis);
}

// Right-handed frame whose x is `axis` (cone-twist joints twist about frame x).
btMatrix3x3 FrameAroundX(const btVector3& axis) {
    // Here too q = axis x p, so the columns axis, p, q are right-handed as they stand.
    btVector3 p, q;
    btPlaneSpace1(axis, p, q);
    return FromColumns(axis, p, q);
}

// Frame of b for a joint whose frame in a is `frameA`: the same frame carried from axisA to
// axisB by the shortest rotation, so equal local axes give equal frames.
btMatrix3x3 MatchingFrame(const btMatrix3x3& frameA, const btVector3& axisA,
                          const btVector3& axisB) {
    // Both axes must be unit length. Equal axes give the identity, so the frames match exactly;
    // for opposite axes the half turn has no unique axis and Bullet picks one at right angles.
    const btQuaternion arc = shortestArcQuat(axisA, axisB);
    return btMatrix3x3(arc) * frameA;
}

btDbvtVolume Fattened(const btVector3& min, const btVector3& max) {
    // A big leaf (a sensing sphere of 15 m) gets a margin in proportion, so walking at a few
    // metres a second it is refitted every few frames rather than every other frame; the extra
    // candidate pairs it keeps are a thin shell against its size.
    const btScalar m =
        std::max(btScalar(kTriggerLeafMargin), kLeafMarginPerEdge * (max - min).length() / 2);
    const btVector3 margin(m, m, m);
    return btDbvtVolume::FromMM(min - margin, max + margin);
}

// A zero or NaN axis falls to the fallback, because the comparison is false for both. The frame
// builders and the shortest-arc rotation need the unit length this provides.
btVector3 UnitOr(const glm::vec3& v, const btVector3& fallback) {
    const btVector3 b = ToBullet(v);
    const btScalar len = b.length();
    return len > btScalar(1e-6) ? b / len : fallback;
}

}  // namespace

// Parts are made in the order they need each other. The dispatcher and the overlap filter hold
// references to `rules`, so a rule change reaches both without being passed on.
BulletPhysicsWorld::BulletPhysicsWorld(TriggerPass pass) : triggerPass(pass) {
    (void)BulletMemory();  // links the allocator in, which installs itself before main
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<BulletDispatcher>(configuration.get(), rules);
    overlapFilter = std::make_unique<BulletOverlapFilter>(rules);
    broadphase = std::make_unique<btDbvtBroadphase>();
    // Set before any body is added, since a pair is filtered at the moment it is found.
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(overlapFilter.get());
    solver = std::make_unique<RoomySolver>();
    world = std::make_unique<RoomyDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                 configuration.get());
    // Inactive bodies (static, asleep, disabled) get their bounds updated when they are moved,
    // instead of every step.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBullet(gravity));
}

// Joints leave first because they point at rigid bodies, then the bodies leave the world and the
// trees. The world goes before the solver, broadphase and dispatcher it works with, and the
// configuration goes last because the dispatcher was built from it.
BulletPhysicsWorld::~BulletPhysicsWorld() {
    for (auto& joint : joints)
        if (joint.constraint && joint.inWorld) world->removeConstraint(joint.constraint.get());
    for (uint32_t slot = 0; slot < bodies.size(); ++slot)
        if (bodies[slot].rigid) Remove(slot);
    world.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    configuration.reset();
}

// --- Bodies ---------------------------------------------------------------------------------

BulletPhysicsWorld::Body* BulletPhysicsWorld::Find(BodyId id) {
    // The handle is tested before its slot is used, so an old handle does not reach the body that
    // took over the slot. The pointer holds until CreateBody grows `bodies`.
    return bodyHandles.IsLive(id.value) ? &bodies[SlotOf(id)] : nullptr;
}

const BulletPhysicsWorld::Body* BulletPhysicsWorld::Find(BodyId id) const {
    return bodyHandles.IsLive(id.value) ? &bodies[SlotOf(id)] : nullptr;
}

bool BulletPhysicsWorld::IsValid(BodyId id) const {
    return bodyHandles.IsLive(id.value);
}

// Derives the exact shape for overlap tests and queries, Bullet's own shape and the centre offset
// from the same description and scale, so the three agree. The transform and the inertia depend on
// the result, so a caller with a live body must renew both afterwards, as SetScale does.
void BulletPhysicsWorld::BuildShape(Body& body) {
    const ShapeDesc& d = body.shapeDesc;
    const glm::vec3 s = body.scale;
    ExactShape exact;
    exact.type = d.type;
    std::unique_ptr<btCollisionShape> shape;
    switch (d.type) {
        case ShapeType::Sphere: {
            // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5
            // with scale (1, -3, 2) gives 1.5.
            exact.radius =
                std::max(d.radius * std::max(MaxAbs(s.x, s.y), std::fabs(s.z)), kMinExtent);
            shape = std::make_unique<btSphereShape>(exact.radius);
            break;
        }
        case ShapeType::Capsule: {
            exact.radius = std::max(d.radius * MaxAbs(s.x, s.z), kMinExtent);
            const float height = d.height * std::fabs(s.y);
            // The description's height includes both caps, Bullet's does not. Radius 0.5 and
            // height 2 give a half segment of 0.5 and a Bullet height of 1. Scaled by 2 in x only,
            // the radius is 1, nothing is left between the caps and the capsule becomes a ball.
            exact.halfSegment = std::max(height - 2.0f * exact.radius, 0.0f) * 0.5f;
            shape = std::make_unique<btCapsuleShape>(exact.radius, 2.0f * exact.halfSegment);
            break;
        }
        case ShapeType::Box: {
            // Size is the full edge, so it is halved. A zero scale on one axis leaves a thin plate
            // of half thickness kMinExtent rather than a flat box.
            const glm::vec3 half = glm::max(glm::abs(d.size * s) * 0.5f, glm::vec3(kMinExtent));
            exact.halfExtents = ToBullet(half);
            shape = std::make_unique<btBoxShape>(exact.halfExtents);
            break;
        }
        case ShapeType::Mesh: {
            // The tree is built once, unscaled, and kept for later scale changes. It reads the
            // body's own vertex and index arrays in place, so those must not be resized while it
            // lives.
            if (!body.meshTree) {
                body.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(body.meshIndices.size() / 3), body.meshIndices.data(),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(body.meshVertices.size()),
                    reinterpret_cast<btScalar*>(body.meshVertices.data()),
                    static_cast<int>(sizeof(glm::vec3)));
                body.meshTree =
                    std::make_unique<btBvhTriangleMeshShape>(body.meshArray.get(), true);
            }
            // Only this thin wrapper is made anew for a new scale; it refers to the tree instead
            // of copying it.
            auto scaled =
                std::make_unique<btScaledBvhTriangleMeshShape>(body.meshTree.get(), ToBullet(s));
            exact.mesh = scaled.get();
            shape = std::move(scaled);
            break;
        }
    }
    // Scaled but not rotated: CenterTransform and GetPose turn the offset with the body.
    body.offset = ToBullet(d.center * s);
    body.exact = exact;
    // Farthest point of the shape's core from its centre, which bounds how far a turn can carry
    // the core. A sphere's core is its centre, so turning adds nothing; a box with half extents
    // (1, 2, 2) has a reach of 3.
    body.coreReach = d.type == ShapeType::Sphere    ? btScalar(0)
                     : d.type == ShapeType::Capsule ? btScalar(exact.halfSegment)
                     : d.type == ShapeType::Box     ? exact.halfExtents.length()
                                                    : btScalar(0);  // meshes keep no slack
    // This frees the old shape, so a body that exists is pointed at the new one straight away.
    body.shape = std::move(shape);
    if (body.rigid) body.rigid->setCollisionShape(body.shape.get());
}

btTransform BulletPhysicsWorld::CenterTransform(const Body& body, const glm::vec3& position,
                                                const glm::quat& rotation) const {
    const btQuaternion q = ToBullet(Normalized(rotation));
    if (body.offset.isZero()) return btTransform(q, ToBullet(position));
    return btTransform(q, ToBullet(position) + quatRotate(q, body.offset));
}

BodyId BulletPhysicsWorld::CreateBody(const BodyDesc& desc) {
    const ShapeDesc& s = desc.shape;
    const char* problem = nullptr;
    if (desc.layer < 0 || desc.layer >= kLayerCount) problem = "layer outside 0..31";
    if (desc.motion == MotionType::Dynamic && !(desc.mass > 0.0f))
        problem = "a dynamic body needs a positive mass";
    if (!Finite(desc.position) || !Finite(desc.scale)) problem = "pose is not finite";
    switch (s.type) {
        case ShapeType::Sphere:
            if (!(s.radius > 0.0f)) problem = "sphere radius must be positive";
            break;
        case ShapeType::Capsule:
            if (!(s.radius > 0.0f) || !(s.height > 0.0f))
                problem = "capsule radius and height must be positive";
            break;
        case ShapeType::Box:
            if (!(s.size.x > 0.0f && s.size.y > 0.0f && s.size.z > 0.0f))
                problem = "box size must be positive";
            break;
        case ShapeType::Mesh:
            if (desc.motion == MotionType::Dynamic) problem = "a mesh cannot be dynamic";
            if (s.indices.empty() || s.indices.size() % 3 != 0)
                problem = "mesh indices must come in threes";
            for (uint32_t index : s.indices)
                if (index >= s.vertices.size()) problem = "mesh index past the last vertex";
            break;
    }
    if (problem) {
        Log::Error(Format("physics: body not created: {0}", problem));
        return {};
    }

    const uint32_t handle = bodyHandles.Allocate();
    if (handle == 0) {
        Log::Error("physics: body not created: every body slot is in use");
        return {};
    }
    const uint32_t slot = HandleAllocator::Slot(handle);
    if (slot >= bodies.size()) {
        bodies.resize(slot + 1);
        sensing.resize(slot + 1);
        dispatcher->Reserve(bodies.capacity());
    }
    Body& body = bodies[slot];
    body = Body{};
    sensing[slot] = Sensing{};
    sensing[slot].handle = handle;
    sensing[slot].layer = static_cast<uint8_t>(desc.layer);
    body.shapeDesc = s;
    body.shapeDesc.vertices = {};
    body.shapeDesc.indices = {};
    if (s.type == ShapeType::Mesh) {
        body.meshVertices.assign(s.vertices.begin(), s.vertices.end());
        body.meshIndices.assign(s.indices.begin(), s.indices.end());
    }
    body.scale = desc.scale;
    body.motion = desc.motion;
    body.mass = desc.mass;
    body.useGravity = desc.useGravity;
    body.lockRotation = desc.lockRotation;
    body.user = desc.user;
    BuildShape(body);

    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body.shape.get());
    info.m_startWorldTransform = CenterTransform(body, desc.position, desc.rotation);
    info.m_friction = desc.friction;
    info.m_restitution = desc.restitution;
    info.m_linearDamping = std::clamp(desc.linearDamping, 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(desc.angularDamping, 0.0f, 1.0f);
    body.rigid = std::make_unique<btRigidBody>(info);
    body.rigid->setUserIndex(static_cast<int>(slot));
    body.travelPose = info.m_startWorldTransform;

    // The broadphase filter reads this while the body is being added.
    PairRules::BodyState& state = rules.State(slot);
    state.live = true;
    state.enabled = desc.enabled;
    state.trigger = desc.trigger;
    state.motion = desc.motion;
    state.layer = static_cast<uint8_t>(desc.layer);

    ApplyState(slot);
    Insert(slot);
    // The trigger pass's lists hold about one entry per pair: room for eight a body, grown with
    // the world as bodies are made rather than at a new high of pairs in play.
    const size_t room = 8 * bodies.size();
    if (pairs.capacity() < room) {
        for (auto* list : {&pairs, &nextPairs}) list->reserve(2 * room);
        found.reserve(2 * room);
        events.reserve(2 * room);
    }
    if (movedLeaves.capacity() < bodies.size()) {
        movedLeaves.reserve(2 * bodies.size());
        pendingTriggers.reserve(2 * bodies.size());
        staleProxies.reserve(2 * bodies.size());
        leafBatch.reserve(2 * bodies.size());
        batchRanges.reserve(2 * bodies.size());
    }
    if (movingTriggers.capacity() < bodies.size()) movingTriggers.reserve(2 * bodies.size());
    return BodyId{handle};
}

bool BulletPhysicsWorld::DestroyBody(BodyId id) {
    Body* body = Find(id);
    if (!body) return false;
    // A copy, because RemoveConstraint erases each joint from the body's own list while this loop
    // runs.
    const std::vector<uint32_t> attached = body->joints;
    for (uint32_t joint : attached) RemoveConstraint(ConstraintId{joint});
    const uint32_t slot = SlotOf(id);
    // Bodies resting on this one must wake and fall. It happens before Remove, which takes the
    // body's manifolds away and with them the knowledge of what it touched.
    if (!rules.State(slot).trigger) WakeTouching(*body->rigid);
    Remove(slot);
    rules.State(slot) = PairRules::BodyState{};
    *body = Body{};
    // Clearing the handle here is what ends the body's trigger pairs: MergePairs finds that the
    // slot no longer carries the handle in the pair's key and emits the Exit from values stored in
    // the pair.
    sensing[slot] = Sensing{};
    bodyHandles.Free(id.value);
    return true;
}

void BulletPhysicsWorld::Insert(uint32_t slot) {
    Body& body = bodies[slot];
    const PairRules::BodyState& state = rules.State(slot);
    if (state.enabled) {
        if (state.trigger) {
            // Its leaf waits for the next trigger pass, which alone reads the trigger trees.
            body.leafPending = true;
            pendingTriggers.push_back(slot);
            if (body.motion != MotionType::Static) {
                body.movingTrigger = static_cast<int>(movingTriggers.size());
                movingTriggers.push_back(slot);
            }
        } else {
            btVector3 min, max;
            ExactOverlap::Bounds(body.exact, body.rigid->getWorldTransform(), min, max);
            world->addRigidBody(body.rigid.get(), btBroadphaseProxy::AllFilter,
                                btBroadphaseProxy::AllFilter);
            body.inWorld = true;
            if (body.motion == MotionType::Dynamic) ++dynamicInWorld;
            body.solidLeaf = solidTrees[state.layer].insert(
                Fattened(min, max), reinterpret_cast<void*>(uintptr_t(slot)));
            body.passVolumeValid = false;
            Sensing& sense = sensing[slot];
            sense.role = Sensing::kSolid;
            sense.volume = body.solidLeaf->volume;
            LeafMoved(slot);
        }
    }
    ApplyActivation(slot);
}

void BulletPhysicsWorld::InsertPendingTriggers() {
    leafBatch.clear();
    for (uint32_t slot : pendingTriggers) {
        Body& body = bodies[slot];
        if (!body.leafPending) continue;  // removed again, or listed twice
        body.leafPending = false;
        PendingLeaf leaf;
        leaf.slot = slot;
        ExactOverlap::Bounds(body.exact, body.rigid->getWorldTransform(), leaf.min, leaf.max);
        leafBatch.push_back(leaf);
    }
    pendingTriggers.clear();
    if (leafBatch.empty()) return;
    // A tree grown one leaf at a time from leaves in order along a line (a volley leaving a row
    // of guns, or landing along it) becomes a chain: each new leaf goes next to the last one, so
    // every insert walks the whole chain. Inserted median first, then the medians of each half
    // and so on, along the batch's longest extent, it stays about balanced.
    btVector3 low = leafBatch[0].min, high = leafBatch[0].max;
    for (const PendingLeaf& leaf : leafBatch) {
        low.setMin(leaf.min);
        high.setMax(leaf.max);
    }
    const int axis = (high - low).maxAxis();
    std::sort(leafBatch.begin(), leafBatch.end(),
              [axis](const PendingLeaf& a, const PendingLeaf& b) {
                  const btScalar ca = a.min[axis] + a.max[axis], cb = b.min[axis] + b.max[axis];
                  return ca < cb || (ca == cb && a.slot < b.slot);
              });
    // Ranges [first, last) in breadth-first order: each inserts its median and queues its halves.
    batchRanges.clear();
    batchRanges.push_back({0, leafBatch.size()});
    for (size_t next = 0; next < batchRanges.size(); ++next) {
        const auto [first, last] = batchRanges[next];
        const size_t mid = first + (last - first) / 2;
        const PendingLeaf& leaf = leafBatch[mid];
        const uint32_t slot = leaf.slot;
        Body& body = bodies[slot];
        body.triggerLeaf = triggerTrees[rules.State(slot).layer].insert(
            Fattened(leaf.min, leaf.max), reinterpret_cast<void*>(uintptr_t(slot)));
        body.passVolumeValid = false;
        Sensing& sense = sensing[slot];
        sense.role = Sensing::kTrigger;
        sense.volume = body.triggerLeaf->volume;
        LeafMoved(slot);
        if (first < mid) batchRanges.push_back({first, mid});
        if (mid + 1 < last) batchRanges.push_back({mid + 1, last});
    }
}

void BulletPhysicsWorld::Remove(uint32_t slot) {
    Body& body = bodies[slot];
    const int layer = rules.State(slot).layer;
    body.leafPending = false;
    if (body.triggerLeaf) {
        triggerTrees[layer].remove(body.triggerLeaf);
        body.triggerLeaf = nullptr;
    }
    if (body.movingTrigger >= 0) {
        const uint32_t last = movingTriggers.back();
        movingTriggers[body.movingTrigger] = last;
        bodies[last].movingTrigger = body.movingTrigger;
        movingTriggers.pop_back();
        body.movingTrigger = -1;
    }
    if (body.solidLeaf) {
        solidTrees[layer].remove(body.solidLeaf);
        body.solidLeaf = nullptr;
    }
    if (body.inWorld) {
        world->removeRigidBody(body.rigid.get());
        body.inWorld = false;
        body.proxyStale = false;
        if (body.motion == MotionType::Dynamic) --dynamicInWorld;
    }
    body.passVolumeValid = false;
    sensing[slot].role = Sensing::kNone;
}

void BulletPhysicsWorld::PoseChanged(uint32_t slot) {
    Body& body = bodies[slot];
    Sensing& sense = sensing[slot];
    ++sense.poseVersion;
    const btTransform& now = body.rigid->getWorldTransform();
    const btTransform& was = body.travelPose;
    // A point at distance r from the centre moves by at most r times the basis difference's
    // Frobenius norm when the body turns.
    btScalar turn2 = 0;
    if (body.coreReach > 0)
        for (int i = 0; i < 3; ++i) turn2 += (now.getBasis()[i] - was.getBasis()[i]).length2();
    sense.travel += double((now.getOrigin() - was.getOrigin()).length()) +
                    double(body.coreReach) * std::sqrt(double(turn2));
    body.travelPose = now;
}

void BulletPhysicsWorld::LeafMoved(uint32_t slot) {
    Body& body = bodies[slot];
    // The flag keeps a body that moves several times between two Steps on the list once.
    if (body.leafMoved) return;
    body.leafMoved = true;
    movedLeaves.push_back(slot);
}

void BulletPhysicsWorld::UpdateBounds(uint32_t slot) {
    Body& body = bodies[slot];
    if (body.inWorld) {
        if (!body.proxyStale) {
            body.proxyStale = true;
            staleProxies.push_back(slot);
        }
        UpdateSolidLeaf(slot);
        return;
    }
    if (!body.triggerLeaf) return;
    btVector3 min, max;
    ExactOverlap::Bounds(body.exact, body.rigid->getWorldTransform(), min, max);
    if (body.triggerLeaf->volume.Contain(btDbvtVolume::FromMM(min, max))) return;
    btDbvtVolume volume = Fattened(min, max);
    triggerTrees[rules.State(slot).layer].update(body.triggerLeaf, volume);
    sensing[slot].volume = body.triggerLeaf->volume;
    LeafMoved(slot);
}

void BulletPhysicsWorld::UpdateProxies(bool forStep) const {
    size_t kept = 0;
    for (uint32_t slot : staleProxies) {
        const Body& body = bodies[slot];
        if (!body.proxyStale) continue;  // left the world meanwhile, or listed twice
        body.proxyStale = false;         // also drops a second entry of the slot (it was reused)
        // Moving bodies are awake, and the step refits the boxes of awake bodies itself.
        if (forStep && body.motion != MotionType::Static) continue;
        if (forStep && dynamicInWorld == 0) {
            staleProxies[kept++] = slot;  // nothing the step moves can meet it
            continue;
        }
        world->updateSingleAabb(body.rigid.get());
    }
    staleProxies.resize(kept);
    for (uint32_t slot : staleProxies) bodies[slot].proxyStale = true;
}

void BulletPhysicsWorld::UpdateSolidLeaf(uint32_t slot) {
    Body& body = bodies[slot];
    if (!body.solidLeaf) return;
    btVector3 min, max;
    ExactOverlap::Bounds(body.exact, body.rigid->getWorldTransform(), min, max);
    // The same test as for triggers, so a body that jitters in place costs one bounds computation
    // and no tree update.
    if (body.solidLeaf->volume.Contain(btDbvtVolume::FromMM(min, max))) return;
    btDbvtVolume volume = Fattened(min, max);
    solidTrees[rules.State(slot).layer].update(body.solidLeaf, volume);
    sensing[slot].volume = body.solidLeaf->volume;
    LeafMoved(slot);
}

void BulletPhysicsWorld::FollowSimulatedSolids() {
    const btAlignedObjectArray<btRigidBody*>& moving = world->getNonStaticRigidBodies();
    for (int i = 0; i < moving.size(); ++i) {
        const btRigidBody* rigid = moving[i];
        if (rigid->isStaticOrKinematicObject()) continue;
        const uint32_t slot = static_cast<uint32_t>(rigid->getUserIndex());
        // A body moves in the step in which it falls asleep, and not after it.
        Body& body = bodies[slot];
        const bool rested = !rigid->isActive();
        if (!(rested && body.restedLastStep)) {
            world->updateSingleAabb(const_cast<btRigidBody*>(rigid));
            PoseChanged(slot);
        }
        body.restedLastStep = rested;
        UpdateSolidLeaf(slot);
    }
}

// Sets everything in the rigid body that follows from motion type, mass, locks, gravity and rule
// state. It can be called again after any of them changes, and leaves alone whether the body is in
// the world.
void BulletPhysicsWorld::ApplyState(uint32_t slot) {
    Body& body = bodies[slot];
    const PairRules::BodyState& state = rules.State(slot);
    btRigidBody& rigid = *body.rigid;
    const bool dynamic = body.motion == MotionType::Dynamic;
    // setMassProps sets the static flag for a zero mass, so flags come after it.
    if (dynamic) {
        btVector3 inertia(0, 0, 0);
        body.shape->calculateLocalInertia(body.mass, inertia);
        rigid.setMassProps(body.mass, inertia);
    } else {
        rigid.setMassProps(0, btVector3(0, 0, 0));
    }
    // The three flags are cleared before being set again, so a body that changes its motion type
    // does not keep the old one.
    int flags = rigid.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (body.motion == MotionType::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (body.motion == MotionType::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (state.trigger || !state.enabled) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid.setCollisionFlags(flags);
    // The world-space inertia is derived from the local one set above and would otherwise stay
    // that of the old mass or shape.
    rigid.updateInertiaTensor();
    const glm::bvec3 lock = body.lockRotation;
    // A factor of 0 stops the solver and torques from turning the body about that world axis.
    rigid.setAngularFactor(dynamic ? btVector3(lock.x ? 0 : 1, lock.y ? 0 : 1, lock.z ? 0 : 1)
                                   : btVector3(1, 1, 1));
    // The world's own gravity only reaches awake bodies; each body gets it set here instead.
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Bullet turns this acceleration into a force using the body's mass, so it comes after
    // setMassProps.
    rigid.setGravity(dynamic && body.useGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
}

void BulletPhysicsWorld::ApplyActivation(uint32_t slot) {
    Body& body = bodies[slot];
    btRigidBody& rigid = *body.rigid;
    // Forced, because Bullet's plain setter does not leave the two DISABLE states. The same rule
    // keeps a disabled body off when activate(true) is called on it elsewhere.
    if (!rules.State(slot).enabled) {
        rigid.forceActivationState(DISABLE_SIMULATION);
    } else if (body.motion == MotionType::Kinematic) {
        // Bullet lets a kinematic body fall asleep, after which it stops waking what it touches.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
    } else if (body.motion == MotionType::Static) {
        rigid.forceActivationState(ISLAND_SLEEPING);
    } else {
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.setDeactivationTime(0);
    }
}

// Makes the broadphase search again around a body whose rules, layer or shape changed, as pairs
// turned down earlier are not offered a second time while the bounds stay put.
void BulletPhysicsWorld::RefreshPairs(uint32_t slot) {
    Body& body = bodies[slot];
    btRigidBody& rigid = *body.rigid;
    // Triggers and disabled bodies have no proxy and so no pairs to look for.
    if (!rigid.getBroadphaseHandle()) return;
    // A sleeping body gets no contacts, and the new pairs may need to push it.
    if (body.motion == MotionType::Dynamic && rules.State(slot).enabled) rigid.activate(true);
    btVector3 min, max;
    rigid.getCollisionShape()->getAabb(rigid.getWorldTransform(), min, max);
    // The same margin Bullet adds when it updates a body's bounds, so the next ordinary update
    // does not shrink them.
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    broadphase->setAabbForceUpdate(rigid.getBroadphaseHandle(), min - threshold, max + threshold,
                                   dispatcher.get());
}

void BulletPhysicsWorld::WakeTouching(const btRigidBody& rigid) {
    // Most bodies moved this way touch nothing dynamic; the manifolds are the whole world's.
    if (!dispatcher->HasManifolds(static_cast<uint32_t>(rigid.getUserIndex()))) return;
    const int count = dispatcher->getNumManifolds();
    // A manifold can exist for bodies that are merely close, so near neighbours may wake as well;
    // that costs a little work and misses nobody in contact.
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // Without the force argument, activate() passes over static and kinematic bodies.
        if (a == &rigid) const_cast<btCollisionObject*>(b)->activate();
        if (b == &rigid) const_cast<btCollisionObject*>(a)->activate();
    }
}

bool BulletPhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Body* body = Find(id);
    if (!body) return false;
    const uint32_t slot = SlotOf(id);
    PairRules::BodyState& state = rules.State(slot);
    if (state.enabled == enabled) return true;
    btRigidBody& rigid = *body->rigid;
    const bool dynamic = body->motion == MotionType::Dynamic;
    if (!enabled) {
        // Marks the break in time: if the body is enabled again before the next Step, the pair
        // still overlaps, but the changed epoch makes MergePairs report Exit and then Enter.
        ++sensing[slot].epoch;
        if (!state.trigger) WakeTouching(rigid);
        if (dynamic) {
            // Parked aside, so that the body holds no speed while it is off and gets it back when
            // enabled. SetPose and SetKinematic clear the parked values too.
            body->parkedLinear = rigid.getLinearVelocity();
            body->parkedAngular = rigid.getAngularVelocity();
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
        }
        rigid.clearForces();
        // Set before UpdateJoints, which asks CanAct and takes a joint out once one of its bodies
        // is off.
        state.enabled = false;
        ApplyState(slot);
        // Its joints leave the world before it does.
        UpdateJoints(*body);
        Remove(slot);
        ApplyActivation(slot);
        return true;
    }
    // Set before ApplyState, Insert and the joints, all of which read it. Joints come last, as
    // they need their bodies to be in the world.
    state.enabled = true;
    ApplyState(slot);
    // A kinematic body moved while disabled must not come back with that motion as velocity.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    Insert(slot);
    if (dynamic) {
        // Restored after the body is back, then RefreshPairs wakes it so that it moves on at the
        // next Step.
        rigid.setLinearVelocity(body->parkedLinear);
        rigid.setAngularVelocity(body->parkedAngular);
    }
    RefreshPairs(slot);
    UpdateJoints(*body);
    return true;
}

bool BulletPhysicsWorld::IsEnabled(BodyId id) const {
    return Find(id) && rules.State(SlotOf(id)).enabled;
}

bool BulletPhysicsWorld::SetPose(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
    Body* body = Find(id);
    if (!body || !Finite(position)) return false;
    const uint32_t slot = SlotOf(id);
    btRigidBody& rigid = *body->rigid;
    const btTransform t = CenterTransform(*body, position, rotation);
    rigid.setWorldTransform(t);
    // Both transforms get the new pose. Bullet derives a kinematic body's velocity from the
    // difference between them, so a gap would turn the teleport into a very fast push.
    rigid.setInterpolationWorldTransform(t);
    PoseChanged(slot);
    if (body->motion != MotionType::Static) {
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rigid.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        rigid.clearForces();
        // For a body that is disabled just now, the parked velocity is the one that would come
        // back, so the reset has to cover it.
        body->parkedLinear = body->parkedAngular = btVector3(0, 0, 0);
    }
    const PairRules::BodyState& state = rules.State(slot);
    if (body->motion == MotionType::Dynamic && state.enabled) rigid.activate(true);
    // A kinematic body wakes what it touches by itself; a static one does not.
    if (body->motion == MotionType::Static && !state.trigger) WakeTouching(rigid);
    // Last, so the bounds follow the new pose and a query made right after this call finds the
    // body there.
    UpdateBounds(slot);
    return true;
}

bool BulletPhysicsWorld::MoveKinematic(BodyId id, const glm::vec3& position,
                                       const glm::quat& rotation) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Kinematic || !Finite(position)) return false;
    // The interpolation transform keeps the pose of the last Step; the velocity is derived from
    // the two at the next Step.
    body->rigid->setWorldTransform(CenterTransform(*body, position, rotation));
    // The target is the world transform from this call on: GetPose and queries see it before the
    // next Step. A second call replaces the target, and the velocity is still measured from the
    // pose of the last Step.
    PoseChanged(SlotOf(id));
    UpdateBounds(SlotOf(id));
    return true;
}

bool BulletPhysicsWorld::GetPose(BodyId id, glm::vec3& position, glm::quat& rotation) const {
    const Body* body = Find(id);
    if (!body) return false;
    const btTransform& t = body->rigid->getWorldTransform();
    const btQuaternion q = t.getRotation();
    // Undoes CenterTransform: a centre at (4, 0, 0) with the offset turned to (-1, 0, 0) gives the
    // origin (5, 0, 0). For a stale handle the outputs are left as they were.
    position = ToGlm(t.getOrigin() - quatRotate(q, body->offset));
    rotation = ToGlm(q);
    return true;
}

bool BulletPhysicsWorld::SetScale(BodyId id, const glm::vec3& scale) {
    Body* body = Find(id);
    if (!body || !Finite(scale)) return false;
    const uint32_t slot = SlotOf(id);
    // Read before the shape is rebuilt, because the origin is found with the old offset and
    // BuildShape replaces it.
    glm::vec3 position;
    glm::quat rotation;
    GetPose(id, position, rotation);
    btRigidBody& rigid = *body->rigid;
    if (rigid.getBroadphaseHandle()) {
        // Cached contact algorithms belong to the old shape; drop them before it goes.
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(rigid.getBroadphaseHandle(),
                                                                   dispatcher.get());
        WakeTouching(rigid);
    }
    body->scale = scale;
    BuildShape(*body);
    // The scaled offset puts the centre elsewhere although the origin stays, so the transform is
    // worked out again. With offset (0, 1, 0), doubling the scale raises the centre by 1 m.
    const btTransform t = CenterTransform(*body, position, rotation);
    rigid.setWorldTransform(t);
    rigid.setInterpolationWorldTransform(t);
    // Kept trigger results were measured on the old shape. Adding more travel than any slack
    // covers makes each of them due, and PoseChanged raises the version without which MergePairs
    // would not look at the travel.
    sensing[slot].travel += kShapeChanged;
    PoseChanged(slot);
    // Inertia depends on the size of the shape, so it is computed again from the new one.
    ApplyState(slot);
    if (body->motion == MotionType::Dynamic && rules.State(slot).enabled) rigid.activate(true);
    UpdateBounds(slot);
    RefreshPairs(slot);
    return true;
}

glm::vec3 BulletPhysicsWorld::GetScale(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->scale : glm::vec3(0.0f);
}

// A disabled dynamic body reports zero, since its velocity is parked until it is enabled.
glm::vec3 BulletPhysicsWorld::GetLinearVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? ToGlm(body->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 BulletPhysicsWorld::GetAngularVelocity(BodyId id) const {
    const Body* body = Find(id);
    return body ? ToGlm(body->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

bool BulletPhysicsWorld::SetLinearVelocity(BodyId id, const glm::vec3& velocity) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic || !Finite(velocity)) return false;
    if (!rules.State(SlotOf(id)).enabled) return false;
    body->rigid->setLinearVelocity(ToBullet(velocity));
    // Setting a velocity does not wake a body in Bullet, and a sleeping one would not move.
    body->rigid->activate(true);
    return true;
}

bool BulletPhysicsWorld::SetAngularVelocity(BodyId id, const glm::vec3& velocity) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic || !Finite(velocity)) return false;
    if (!rules.State(SlotOf(id)).enabled) return false;
    btRigidBody& rigid = *body->rigid;
    // Bullet does not apply the angular factor here, so locked axes are zeroed by hand: (1, 2, 3)
    // with y locked becomes (1, 0, 3).
    rigid.setAngularVelocity(ToBullet(velocity) * rigid.getAngularFactor());
    rigid.activate(true);
    return true;
}

bool BulletPhysicsWorld::AddForce(BodyId id, const glm::vec3& force, ForceMode mode) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic || !Finite(force)) return false;
    if (!rules.State(SlotOf(id)).enabled) return false;
    btRigidBody& rigid = *body->rigid;
    const btVector3 f = ToBullet(force);
    // With mass 2, a value of 10 and a step of 0.02 s the change in speed is 0.1 m/s for Force,
    // 0.2 for Acceleration, 5 for Impulse and 10 for VelocityChange. The first two gather until
    // the next Step; the last two act at once.
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            rigid.applyCentralForce(f * body->mass);
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f);
            break;
    }
    rigid.activate(true);
    return true;
}

bool BulletPhysicsWorld::AddForceAtPoint(BodyId id, const glm::vec3& force, const glm::vec3& point,
                                         ForceMode mode) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic || !Finite(force) || !Finite(point))
        return false;
    if (!rules.State(SlotOf(id)).enabled) return false;
    btRigidBody& rigid = *body->rigid;
    const btVector3 f = ToBullet(force);
    // Bullet wants the lever arm from the centre of mass in world axes. A point at the centre
    // gives a zero arm and no spin.
    const btVector3 arm = ToBullet(point) - rigid.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            rigid.applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            rigid.applyForce(f * body->mass, arm);
            break;
        case ForceMode::Impulse:
            rigid.applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // As an impulse scaled by mass, the linear velocity changes by exactly f, while the
            // spin still depends on arm and inertia.
            rigid.applyImpulse(f * body->mass, arm);
            break;
    }
    rigid.activate(true);
    return true;
}

bool BulletPhysicsWorld::AddTorque(BodyId id, const glm::vec3& torque, ForceMode mode) {
    Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic || !Finite(torque)) return false;
    if (!rules.State(SlotOf(id)).enabled) return false;
    btRigidBody& rigid = *body->rigid;
    const btVector3 t = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Inverting the inverse gives the world-space inertia, and inertia times the wanted
            // angular acceleration is the torque that produces it.
            rigid.applyTorque(rigid.getInvInertiaTensorWorld().inverse() * t);
            break;
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // The factor is applied by hand for the same reason as in SetAngularVelocity; Bullet
            // applies it itself for torques and torque impulses.
            rigid.setAngularVelocity(rigid.getAngularVelocity() + t * rigid.getAngularFactor());
            break;
    }
    rigid.activate(true);
    return true;
}

bool BulletPhysicsWorld::IsSleeping(BodyId id) const {
    const Body* body = Find(id);
    if (!body || body->motion != MotionType::Dynamic) return false;
    const PairRules::BodyState& state = rules.State(SlotOf(id));
    // A body that Bullet has marked as ready to sleep, but whose island is still awake, does not
    // count as sleeping.
    return state.enabled && !state.trigger && body->rigid->getActivationState() == ISLAND_SLEEPING;
}

bool BulletPhysicsWorld::WakeUp(BodyId id) {
    Body* body = Find(id);
    if (!body) return false;
    // A live handle returns true even where there is nothing to wake, such as a static or disabled
    // body.
    if (body->motion == MotionType::Dynamic && rules.State(SlotOf(id)).enabled)
        body->rigid->activate(true);
    return true;
}

bool BulletPhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Body* body = Find(id);
    if (!body) return false;
    const MotionType target = kinematic ? MotionType::Kinematic : MotionType::Dynamic;
    if (body->motion == target) return true;
    // Tested before anything is touched, so a refusal leaves the body as it was. The mass is the
    // one from the description, which is kept while the body is kinematic.
    if (target == MotionType::Dynamic &&
        (body->shapeDesc.type == ShapeType::Mesh || !(body->mass > 0.0f)))
        return false;
    const uint32_t slot = SlotOf(id);
    btRigidBody& rigid = *body->rigid;
    const bool solid = !rules.State(slot).trigger;
    if (solid) WakeTouching(rigid);
    // Bullet keeps static and moving bodies in separate lists; only re-adding moves a body.
    if (solid) Remove(slot);
    // Changed while a solid is out of the world, as Insert and ApplyState read it. The epoch is
    // left alone: a pair that overlaps before and after the switch reports Stay.
    body->motion = target;
    rules.State(slot).motion = target;
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    rigid.clearForces();
    body->parkedLinear = body->parkedAngular = btVector3(0, 0, 0);
    ApplyState(slot);
    if (solid)
        Insert(slot);
    else
        ApplyActivation(slot);
    return true;
}

MotionType BulletPhysicsWorld::GetMotion(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->motion : MotionType::Static;
}

bool BulletPhysicsWorld::SetTrigger(BodyId id, bool trigger) {
    Body* body = Find(id);
    if (!body) return false;
    const uint32_t slot = SlotOf(id);
    PairRules::BodyState& state = rules.State(slot);
    if (state.trigger == trigger) return true;
    // Switching there and back between two Steps leaves the pair looking unchanged; the new epoch
    // still turns it into Exit and Enter.
    ++sensing[slot].epoch;
    if (!state.trigger) WakeTouching(*body->rigid);
    // The body changes trees and, as a solid, enters or leaves Bullet's world, so it is taken out
    // whole and Insert places it by the new state. Joints follow, since they act on solid bodies
    // only.
    Remove(slot);
    state.trigger = trigger;
    ApplyState(slot);
    Insert(slot);
    UpdateJoints(*body);
    return true;
}

bool BulletPhysicsWorld::IsTrigger(BodyId id) const {
    return Find(id) && rules.State(SlotOf(id)).trigger;
}

bool BulletPhysicsWorld::SetLayer(BodyId id, int layer) {
    Body* body = Find(id);
    if (!body || layer < 0 || layer >= kLayerCount) return false;
    const uint32_t slot = SlotOf(id);
    PairRules::BodyState& state = rules.State(slot);
    if (state.layer == layer) return true;
    if (!state.trigger) WakeTouching(*body->rigid);
    // The sensing leaf moves to the tree of its new layer.
    for (auto [leaf, trees] :
         {std::pair{&body->triggerLeaf, &triggerTrees}, std::pair{&body->solidLeaf, &solidTrees}}) {
        if (!*leaf) continue;
        // Inserting makes a new leaf, so the volume is copied before the old one is removed. The
        // bounds stay the same, and the copy in `sensing` remains right.
        btDbvtNode* moved = *leaf;
        const btDbvtVolume volume = moved->volume;
        (*trees)[state.layer].remove(moved);
        *leaf = (*trees)[layer].insert(volume, reinterpret_cast<void*>(uintptr_t(slot)));
        // Its pairs in the new layer's trees are all looked up again.
        body->passVolumeValid = false;
        LeafMoved(slot);
    }
    // Written after the leaf has moved, since the old value names the tree to remove it from. No
    // epoch changes: a pair whose layers still collide goes on with Stay, any other gets its Exit
    // in MergePairs.
    state.layer = static_cast<uint8_t>(layer);
    sensing[slot].layer = state.layer;
    // Lets the broadphase look for solids that the new layer allows contact with.
    RefreshPairs(slot);
    return true;
}

int BulletPhysicsWorld::GetLayer(BodyId id) const {
    return Find(id) ? rules.State(SlotOf(id)).layer : -1;
}

bool BulletPhysicsWorld::SetGravityEnabled(BodyId id, bool enabled) {
    Body* body = Find(id);
    if (!body) return false;
    if (body->useGravity == enabled) return true;
    body->useGravity = enabled;
    // Recomputes the body's own gravity. The wake-up after it matters for a body asleep in
    // mid-air, which would otherwise hang there.
    ApplyState(SlotOf(id));
    if (body->motion == MotionType::Dynamic && rules.State(SlotOf(id)).enabled)
        body->rigid->activate(true);
    return true;
}

uint64_t BulletPhysicsWorld::GetUser(BodyId id) const {
    const Body* body = Find(id);
    return body ? body->user : 0;
}

// --- World ----------------------------------------------------------------------------------

void BulletPhysicsWorld::SetGravity(const glm::vec3& g) {
    gravity = g;
    world->setGravity(ToBullet(g));
    // ApplyState switches off the world's gravity for each body, so the new value has to be
    // written to them one by one. Disabled bodies take it too and use it once enabled.
    for (uint32_t slot = 0; slot < bodies.size(); ++slot) {
        Body& body = bodies[slot];
        if (!body.rigid || body.motion != MotionType::Dynamic) continue;
        body.rigid->setGravity(body.useGravity ? ToBullet(g) : btVector3(0, 0, 0));
        if (rules.State(slot).enabled) body.rigid->activate(true);
    }
}

void BulletPhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    if (!rules.SetLayersCollide(a, b, collide)) return;
    // Bodies that did not move are not on the moved list, so a newly allowed pair of two still
    // bodies would be missed; the next pass therefore searches all the trees.
    findAllPairs = true;
    for (uint32_t slot = 0; slot < bodies.size(); ++slot) {
        Body& body = bodies[slot];
        const PairRules::BodyState& state = rules.State(slot);
        // Triggers are not in the broadphase and have no contacts, and bodies on other layers are
        // not affected.
        if (!body.rigid || state.trigger || (state.layer != a && state.layer != b)) continue;
        // Bodies resting on a layer that stops colliding must fall.
        if (!collide) WakeTouching(*body.rigid);
        // A pair the filter refused has to be searched for again. Switching off needs no search,
        // because the dispatcher tests the rule on the pairs it already has.
        if (collide) RefreshPairs(slot);
    }
}

bool BulletPhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return rules.LayersCollide(a, b);
}

void BulletPhysicsWorld::Step(float dt) {
    if (bodies.size() > roomBodies || joints.size() > roomJoints) MakeRoom();
    if (dt > 0.0f) {
        UpdateProxies(true);
        // maxSubSteps 0 means one step of exactly dt, with no fixed-step accumulator.
        world->stepSimulation(dt, 0);
        MoveTriggers(dt);
    }
    // The step left the broadphase at the poses from before it moved the dynamic bodies; they
    // get their bounds here (kinematic ones got theirs when they were moved).
    FollowSimulatedSolids();
    MeasureTriggers();
}

void BulletPhysicsWorld::MakeRoom() {
    // Recorded first, so a failed reservation is reported once and not tried again at each Step.
    roomBodies = bodies.size();
    roomJoints = joints.size();
    // What a parked body takes when it is switched on: as a solid a broadphase proxy with its
    // leaf and a branch, and the same two nodes in a sensing tree (a trigger takes fewer).
    size_t parked = 0;
    int moving = 0;  // dynamic solids, in the world or not: what makes contacts to solve
    for (uint32_t slot = 0; slot < bodies.size(); ++slot) {
        const Body& body = bodies[slot];
        if (!body.rigid) continue;
        // Bodies in the world or holding a trigger leaf already have their nodes and need no more
        // set aside.
        if (!body.inWorld && !body.triggerLeaf) ++parked;
        if (body.motion == MotionType::Dynamic && !rules.State(slot).trigger) ++moving;
    }
    const int b = static_cast<int>(roomBodies);
    const int j = static_cast<int>(roomJoints);
    // 100 moving solids get room for 256 contacts, 1000 get room for 1000.
    const int contacts = std::max(kMinContactRoom, moving);
    world->Reserve(b, j);
    solver->Reserve(b, kMaxJointRows * j, j, contacts);
    dispatcher->ReserveManifolds(contacts);

    std::vector<BulletBlocks> needs{{sizeof(btDbvtProxy), parked},
                                    {sizeof(btDbvtNode), 4 * parked}};
    // The pair cache and the island arrays are Bullet's own; they double as they fill. Pairs
    // come from solids touching one another's bounds, well under one per body.
    const size_t pairs = std::bit_ceil(std::max<size_t>(kMinPairRoom, roomBodies / 4));
    btBroadphasePairArray& pairArray =
        broadphase->getOverlappingPairCache()->getOverlappingPairArray();
    const size_t pairCapacity = static_cast<size_t>(pairArray.capacity());
    AddGrowth(needs, sizeof(btBroadphasePair), pairCapacity, pairs, 1);
    AddGrowth(needs, sizeof(int), pairCapacity, pairs, 2);  // its hash table and chain
    // The island manager lists the bodies of an island and every manifold; the island callback
    // gathers bodies, manifolds and joints of the islands it solves together.
    AddGrowth(needs, sizeof(void*), kSmallArray, std::bit_ceil(roomBodies), 5);
    // Failure is no error for the simulation: later steps may just have to allocate as they go.
    if (!ReserveBulletBlocks(needs))
        Log::Warning(Format("physics: no room made ahead for {0} bodies", roomBodies));
}

// Triggers are not in Bullet's world, so nothing else advances them. A dynamic one goes through
// gravity, velocity, damping and position in that order, the new velocity being used for the move.
void BulletPhysicsWorld::MoveTriggers(float dt) {
    for (uint32_t slot : movingTriggers) {
        Body& body = bodies[slot];
        btRigidBody& rigid = *body.rigid;
        if (body.motion == MotionType::Kinematic) {
            // Velocity from the pose MoveKinematic set, as Bullet does for kinematic solids.
            rigid.saveKinematicState(dt);
        } else if (body.motion == MotionType::Dynamic) {
            // What the world does for a body without contacts or joints.
            rigid.applyGravity();
            rigid.integrateVelocities(dt);
            rigid.applyDamping(dt);
            btTransform next;
            // From rest under 9.81 m/s^2 with dt 0.02 and no damping, the speed is 0.1962 m/s and
            // the fall 0.0039 m after the first Step.
            rigid.predictIntegratedTransform(dt, next);
            rigid.proceedToTransform(next);
            rigid.clearForces();
            // Unlike a kinematic trigger, whose pose was reported when it was set, this one has
            // just moved, so its travel and leaf are updated here.
            PoseChanged(slot);
            UpdateBounds(slot);
        }
    }
}

void BulletPhysicsWorld::MeasureTriggers() {
    InsertPendingTriggers();
    if (triggerPass == TriggerPass::Plain) {
        MeasureTriggersPlain();
        return;
    }
    FindNewPairs();
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    MergePairs();
}

void BulletPhysicsWorld::FindNewPairs() {
    // Pairs of (trigger, solid) leaves that sense each other. From a moved leaf, a pair both of
    // whose leaves overlapped at the last pass is already in `pairs`, and is not added again.
    struct Finder : btDbvt::ICollide {
        BulletPhysicsWorld& self;
        uint32_t moved = 0;
        bool movedIsTrigger = false;
        explicit Finder(BulletPhysicsWorld& self) : self(self) {}

        void Add(uint32_t t, uint32_t o) {
            // The trees are per layer and kind; this test settles whether these two bodies count
            // as a pair.
            if (self.rules.Senses(t, o)) self.found.push_back(self.PairKey(t, o));
        }
        void Process(const btDbvtNode* triggerLeaf, const btDbvtNode* solidLeaf) override {
            Add(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(triggerLeaf->data)),
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(solidLeaf->data)));
        }
        // Reached from a lookup with one moved body's leaf, so the tree supplies the other side
        // and `movedIsTrigger` tells which of the two is which.
        void Process(const btDbvtNode* leaf) override {
            const uint32_t s = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(leaf->data));
            const Body& a = self.bodies[moved];
            const Body& b = self.bodies[s];
            if (a.passVolumeValid && b.passVolumeValid && Intersect(a.passVolume, b.passVolume))
                return;
            if (movedIsTrigger)
                Add(moved, s);
            else
                Add(s, moved);
        }
    };

    found.clear();
    Finder finder(*this);
    // A stamp for leaves refitted in this pass, so no flags need clearing before the next one.
    ++pass;
    if (findAllPairs) {
        findAllPairs = false;
        // Tells MergePairs to compare the bounds of all kept pairs, since this branch does not
        // stamp the leaves that moved.
        wholePass = true;
        for (int t = 0; t < kLayerCount; ++t) {
            btDbvt& triggers = triggerTrees[t];
            if (!triggers.m_root) continue;
            for (int o = 0; o < kLayerCount; ++o) {
                const btDbvt& solids = solidTrees[o];
                if (solids.m_root && rules.LayersCollide(t, o))
                    triggers.collideTTpersistentStack(triggers.m_root, solids.m_root, finder);
            }
        }
        for (uint32_t slot : movedLeaves) bodies[slot].leafMoved = false;
        movedLeaves.clear();
        // Brings every body's remembered volume up to date, so the next lookup from moved leaves
        // has the right state to compare with.
        for (Body& body : bodies) {
            const btDbvtNode* leaf = body.triggerLeaf ? body.triggerLeaf : body.solidLeaf;
            body.passVolumeValid = leaf != nullptr;
            if (leaf) body.passVolume = leaf->volume;
        }
        return;
    }

    for (uint32_t slot : movedLeaves) {
        const Body& body = bodies[slot];
        if (!body.leafMoved) continue;  // a slot destroyed (and perhaps reused) meanwhile
        const btDbvtNode* leaf = body.triggerLeaf ? body.triggerLeaf : body.solidLeaf;
        if (!leaf) continue;
        finder.moved = slot;
        finder.movedIsTrigger = body.triggerLeaf != nullptr;
        const int layer = rules.State(slot).layer;
        // A trigger looks among solids and a solid among triggers, so two bodies of the same kind
        // do not meet.
        const auto& others = finder.movedIsTrigger ? solidTrees : triggerTrees;
        for (int o = 0; o < kLayerCount; ++o) {
            const btDbvt& tree = others[o];
            if (tree.m_root && rules.LayersCollide(layer, o))
                tree.collideTVNoStackAlloc(tree.m_root, leaf->volume, queryStack, finder);
        }
    }
    // Only now: the lookups above compare against the volumes of the last pass.
    for (uint32_t slot : movedLeaves) {
        Body& body = bodies[slot];
        if (!body.leafMoved) continue;
        // A slot can be listed twice when its body was destroyed and replaced; the first visit
        // clears the flag and the second is skipped.
        body.leafMoved = false;
        sensing[slot].refitPass = pass;
        const btDbvtNode* leaf = body.triggerLeaf ? body.triggerLeaf : body.solidLeaf;
        body.passVolumeValid = leaf != nullptr;
        if (leaf) body.passVolume = leaf->volume;
    }
    movedLeaves.clear();
}

// Walks the kept and the new pairs as two lists sorted by key, which holds the trigger's handle in
// the upper 32 bits and the other's in the lower. Events and `nextPairs` therefore come out sorted
// by trigger, then other, without a sort of their own.
void BulletPhysicsWorld::MergePairs() {
    nextPairs.clear();
    events.clear();
    // Inlined: a crowd makes tens of thousands of events a step.
    auto emit = [this](TriggerEventKind kind, const Pair& p) __attribute__((always_inline)) {
        events.push_back(TriggerEvent{kind, BodyId{uint32_t(p.key >> 32)}, BodyId{uint32_t(p.key)},
                                      p.triggerUser, p.otherUser});
    };
    // `fresh`: found this Step, with no result yet.
    auto refresh = [&](Pair p, bool fresh) __attribute__((always_inline)) {
        const uint32_t th = uint32_t(p.key >> 32), oh = uint32_t(p.key);
        const uint32_t t = HandleAllocator::Slot(th), o = HandleAllocator::Slot(oh);
        const Sensing& st = sensing[t];
        const Sensing& so = sensing[o];
        // The handles name both slots' bodies; the roles say both are enabled with their
        // leaves in the trees, one a trigger and one solid.
        // A pair kept from the last pass had overlapping leaves then; they can only have parted
        // if one of them was refitted since.
        const bool refitted = fresh || wholePass || st.refitPass == pass || so.refitPass == pass;
        // Handles are compared as well as roles, because the slot may belong to a new body by now.
        const bool kept = st.handle == th && so.handle == oh && st.role == Sensing::kTrigger &&
                          so.role == Sensing::kSolid && rules.LayersCollide(st.layer, so.layer) &&
                          (!refitted || Intersect(st.volume, so.volume));
        if (!kept) {
            // A pair that was close but not overlapping is dropped without an event, as no Enter
            // was reported for it.
            if (p.overlapping) emit(TriggerEventKind::Exit, p);
            return;
        }
        if (fresh) {
            // Stored in the pair, so that an Exit after the body was destroyed can still carry its
            // user value.
            p.triggerUser = bodies[t].user;
            p.otherUser = bodies[o].user;
        }
        bool now = p.overlapping;
        if (fresh || p.triggerPose != st.poseVersion || p.otherPose != so.poseVersion) {
            // Total movement of both bodies so far. Neither can have used up the gap, or the
            // overlap, before their joint travel has grown by as much.
            const double travel = st.travel + so.travel;
            if (fresh || travel >= p.travelLimit) {
                const Body& trigger = bodies[t];
                const Body& other = bodies[o];
                btScalar slack = 0;
                now = ExactOverlap::Test(trigger.exact, trigger.rigid->getWorldTransform(),
                                         other.exact, other.rigid->getWorldTransform(), &slack);
                // Below the guard the answer is left to the next measurement, as the plain
                // pass would leave it to rounding.
                p.travelLimit = slack > kSlackGuard ? travel + double(slack - kSlackGuard)
                                                    : -std::numeric_limits<double>::infinity();
            }
            p.triggerPose = st.poseVersion;
            p.otherPose = so.poseVersion;
        }
        if (p.overlapping && now) {
            // Equal epochs mean neither body was switched off or changed kind since the last pass,
            // so the overlap went on without a break.
            if (p.triggerEpoch == st.epoch && p.otherEpoch == so.epoch) {
                emit(TriggerEventKind::Stay, p);
            } else {
                emit(TriggerEventKind::Exit, p);
                emit(TriggerEventKind::Enter, p);
            }
        } else if (p.overlapping) {
            emit(TriggerEventKind::Exit, p);
        } else if (now) {
            emit(TriggerEventKind::Enter, p);
        }
        p.triggerEpoch = st.epoch;
        p.otherEpoch = so.epoch;
        p.overlapping = now;
        // Pairs with overlapping leaves are kept even when the shapes are apart. FindNewPairs
        // counts on that when it passes over pairs whose leaves overlapped before.
        nextPairs.push_back(p);
    };
    size_t i = 0, j = 0;
    // With kept keys 2 and 5 and found keys 3 and 5, the order is 2 kept, 3 fresh, 5 kept.
    while (i < pairs.size() || j < found.size()) {
        if (j == found.size() || (i < pairs.size() && pairs[i].key < found[j])) {
            refresh(pairs[i++], false);
        } else if (i == pairs.size() || found[j] < pairs[i].key) {
            Pair p;
            p.key = found[j++];
            refresh(p, true);
        } else {
            // Found again although already kept: the old record wins, as it knows whether the pair
            // was overlapping and an Enter was sent.
            ++j;
            refresh(pairs[i++], false);
        }
    }
    // Swapping keeps the room of both lists for the next Step.
    pairs.swap(nextPairs);
    wholePass = false;
}

void BulletPhysicsWorld::MeasureTriggersPlain() {
    // This pass does not use the leaves, but the list still has to be emptied or it would grow
    // from Step to Step.
    for (uint32_t slot : movedLeaves) bodies[slot].leafMoved = false;
    movedLeaves.clear();
    nextPairs.clear();
    for (uint32_t t = 0; t < bodies.size(); ++t) {
        if (!rules.State(t).live || !rules.State(t).trigger) continue;
        for (uint32_t o = 0; o < bodies.size(); ++o) {
            if (!rules.Senses(t, o)) continue;
            const Body& trigger = bodies[t];
            const Body& other = bodies[o];
            if (ExactOverlap::Test(trigger.exact, trigger.rigid->getWorldTransform(), other.exact,
                                   other.rigid->getWorldTransform())) {
                Pair p;
                p.key = PairKey(t, o);
                p.triggerUser = trigger.user;
                p.otherUser = other.user;
                p.triggerEpoch = sensing[t].epoch;
                p.otherEpoch = sensing[o].epoch;
                p.overlapping = true;
                nextPairs.push_back(p);
            }
        }
    }
    // Slots were walked in order, but events go by handle, and the merge below needs the same
    // order as the previous list.
    std::sort(nextPairs.begin(), nextPairs.end(),
              [](const Pair& x, const Pair& y) { return x.key < y.key; });

    events.clear();
    auto emit = [this](TriggerEventKind kind, const Pair& p) {
        events.push_back(TriggerEvent{kind, BodyId{uint32_t(p.key >> 32)}, BodyId{uint32_t(p.key)},
                                      p.triggerUser, p.otherUser});
    };
    size_t i = 0, j = 0;
    // In this pass both lists hold overlapping pairs only, so a key in the old list alone is an
    // Exit and one in the new list alone an Enter.
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i].key < nextPairs[j].key)) {
            emit(TriggerEventKind::Exit, pairs[i++]);
        } else if (i == pairs.size() || nextPairs[j].key < pairs[i].key) {
            emit(TriggerEventKind::Enter, nextPairs[j++]);
        } else {
            const Pair& was = pairs[i++];
            const Pair& now = nextPairs[j++];
            // The Exit is built from the old record and the Enter from the new one, in that order
            // for the same key.
            if (was.triggerEpoch == now.triggerEpoch && was.otherEpoch == now.otherEpoch) {
                emit(TriggerEventKind::Stay, now);
            } else {
                emit(TriggerEventKind::Exit, was);
                emit(TriggerEventKind::Enter, now);
            }
        }
    }
    pairs.swap(nextPairs);
}

// --- Queries --------------------------------------------------------------------------------

bool BulletPhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                 float maxDistance, uint32_t layerMask, RayHit* out) const {
    const float length = glm::length(direction);
    if (!(length > 1e-6f) || !(maxDistance > 0.0f) || !Finite(origin)) return false;

    // Walks the broadphase along the ray and keeps the nearest exact hit.
    struct Nearest : btBroadphaseRayCallback {
        const BulletPhysicsWorld& self;
        btVector3 from, dir;
        btScalar maxDistance;
        uint32_t layerMask;
        ExactRaycast::Hit best;
        int slot = -1;

        Nearest(const BulletPhysicsWorld& self, const btVector3& from, const btVector3& dir,
                btScalar maxDistance, uint32_t layerMask)
            : self(self), from(from), dir(dir), maxDistance(maxDistance), layerMask(layerMask) {
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = maxDistance;
        }

        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int s = object->getUserIndex();
            if (!self.rules.Queryable(s, layerMask)) return true;
            ExactRaycast::Hit hit;
            const btScalar reach = slot < 0 ? maxDistance : best.distance;
            if (!ExactRaycast::Cast(self.bodies[s].exact, *object, from, dir, reach, hit))
                return true;
            // Equal distances go to the lower slot so the answer does not depend on tree order.
            if (slot < 0 || hit.distance < best.distance ||
                (hit.distance == best.distance && s < slot)) {
                best = hit;
                slot = s;
            }
            return true;
        }
    };

    UpdateProxies(false);
    const btVector3 from = ToBullet(origin);
    const btVector3 dir = ToBullet(direction / length);
    Nearest nearest(*this, from, dir, maxDistance, layerMask);
    broadphase->rayTest(from, from + dir * maxDistance, nearest);
    if (nearest.slot < 0) return false;
    if (out) {
        out->body = BodyId{bodyHandles.HandleOf(nearest.slot)};
        out->user = bodies[nearest.slot].user;
        out->distance = nearest.best.distance;
        out->point = ToGlm(from + dir * nearest.best.distance);
        out->normal = ToGlm(nearest.best.normal);
    }
    return true;
}

void BulletPhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                       std::vector<BodyId>& out) const {
    out.clear();
    if (!(radius >= 0.0f) || !Finite(center)) return;
    // Room for every body the slot table has room for, so neither a crowd caught for the first
    // time nor a body made in a slot the table already had grows `out` in play; it grows only
    // after the table itself has grown (at a body's creation).
    if (out.capacity() < bodies.capacity()) out.reserve(bodies.capacity());

    // Walks the sensing trees of the layers asked for: enabled solids only.
    struct Collector : btDbvt::ICollide {
        const BulletPhysicsWorld& self;
        const ExactShape& sphere;
        const btTransform& at;
        uint32_t layerMask;
        std::vector<BodyId>& out;

        Collector(const BulletPhysicsWorld& self, const ExactShape& sphere, const btTransform& at,
                  uint32_t layerMask, std::vector<BodyId>& out)
            : self(self), sphere(sphere), at(at), layerMask(layerMask), out(out) {}

        void Process(const btDbvtNode* leaf) override {
            const uint32_t slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(leaf->data));
            if (!self.rules.Queryable(slot, layerMask)) return;
            const Body& body = self.bodies[slot];
            if (ExactOverlap::Test(sphere, at, body.exact, body.rigid->getWorldTransform()))
                out.push_back(BodyId{self.bodyHandles.HandleOf(slot)});
        }
    };

    ExactShape sphere;
    sphere.type = ShapeType::Sphere;
    sphere.radius = radius;
    const btTransform at(btQuaternion::getIdentity(), ToBullet(center));
    Collector collector(*this, sphere, at, layerMask, out);
    const btVector3 extent(radius, radius, radius);
    const btDbvtVolume volume =
        btDbvtVolume::FromMM(at.getOrigin() - extent, at.getOrigin() + extent);
    for (int layer = 0; layer < kLayerCount; ++layer)
        if ((layerMask & LayerBit(layer)) && solidTrees[layer].m_root)
            solidTrees[layer].collideTVNoStackAlloc(solidTrees[layer].m_root, volume, queryStack,
                                                    collector);
    std::sort(out.begin(), out.end());
}

// --- Joints ---------------------------------------------------------------------------------

bool BulletPhysicsWorld::ValidateJointBodies(BodyId a, BodyId b) const {
    if (!IsValid(a)) return false;
    // A null second body is valid and stands for the world. A stale one is refused, so a joint is
    // not silently tied to the world instead.
    if (b.IsNull()) return true;
    return IsValid(b) && a != b;
}

ConstraintId BulletPhysicsWorld::AddHinge(const HingeDesc& desc) {
    if (!ValidateJointBodies(desc.a, desc.b)) return {};
    Body& a = bodies[SlotOf(desc.a)];
    const btVector3 axisA = UnitOr(desc.axisA, btVector3(0, 0, 1));
    const btVector3 axisB = UnitOr(desc.axisB, btVector3(0, 0, 1));
    const btMatrix3x3 basisA = FrameAroundZ(axisA);
    // Bullet measures joint frames from the shape centre, callers from the origin. A pivot of (0,
    // 2, 0) on a body with offset (0, 1, 0) becomes (0, 1, 0).
    const btTransform frameA(basisA, ToBullet(desc.pivotA) - a.offset);
    const btMatrix3x3 basisB = MatchingFrame(basisA, axisA, axisB);
    std::unique_ptr<btHingeConstraint> hinge;
    if (desc.b.IsNull()) {
        // The fixed body sits at the world origin and has no offset, so this pivot and its axis
        // are in world space.
        const btTransform frameB(basisB, ToBullet(desc.pivotB));
        hinge = std::make_unique<btHingeConstraint>(*a.rigid, btTypedConstraint::getFixedBody(),
                                                    frameA, frameB);
    } else {
        Body& b = bodies[SlotOf(desc.b)];
        const btTransform frameB(basisB, ToBullet(desc.pivotB) - b.offset);
        hinge = std::make_unique<btHingeConstraint>(*a.rigid, *b.rigid, frameA, frameB);
    }
    // Bullet measures the angle of frame B's y axis from frame A's, which is the negative of
    // b's right-handed turn about the axis.
    if (desc.limited) hinge->setLimit(-desc.upperAngle, -desc.lowerAngle);
    return AddJoint(std::move(hinge), desc.a, desc.b, desc.collideConnected);
}

ConstraintId BulletPhysicsWorld::AddConeTwist(const ConeTwistDesc& desc) {
    if (!ValidateJointBodies(desc.a, desc.b)) return {};
    Body& a = bodies[SlotOf(desc.a)];
    const btVector3 axisA = UnitOr(desc.twistAxisA, btVector3(1, 0, 0));
    const btVector3 axisB = UnitOr(desc.twistAxisB, btVector3(1, 0, 0));
    const btMatrix3x3 basisA = FrameAroundX(axisA);
    const btMatrix3x3 basisB = MatchingFrame(basisA, axisA, axisB);
    // The pivot is moved to the shape centre as for hinges; only the axis the frame is built
    // around differs.
    const btTransform frameA(basisA, ToBullet(desc.pivotA) - a.offset);
    std::unique_ptr<btConeTwistConstraint> joint;
    if (desc.b.IsNull()) {
        const btTransform frameB(basisB, ToBullet(desc.pivotB));
        joint = std::make_unique<btConeTwistConstraint>(*a.rigid, btTypedConstraint::getFixedBody(),
                                                        frameA, frameB);
    } else {
        Body& b = bodies[SlotOf(desc.b)];
        const btTransform frameB(basisB, ToBullet(desc.pivotB) - b.offset);
        joint = std::make_unique<btConeTwistConstraint>(*a.rigid, *b.rigid, frameA, frameB);
    }
    // The same span for both swing directions makes the cone round.
    joint->setLimit(desc.swingSpan, desc.swingSpan, desc.twistSpan);
    return AddJoint(std::move(joint), desc.a, desc.b, desc.collideConnected);
}

ConstraintId BulletPhysicsWorld::AddJoint(std::unique_ptr<btTypedConstraint> constraint, BodyId a,
                                          BodyId b, bool collideConnected) {
    const uint32_t handle = jointHandles.Allocate();
    // With no handle free the constraint is destroyed on return. It has not entered the world or
    // any body's list yet, so nothing is left to undo.
    if (handle == 0) return {};
    const uint32_t slot = HandleAllocator::Slot(handle);
    if (slot >= joints.size()) joints.resize(slot + 1);
    // Taken after the resize, which may move the joints. The constraints are held by pointer, so
    // their addresses stay the same.
    Joint& joint = joints[slot];
    joint.constraint = std::move(constraint);
    joint.bodyA = a.value;
    joint.bodyB = b.value;
    joint.collideConnected = collideConnected;
    joint.inWorld = false;
    // Each body lists its joints, which is how switching or destroying a body finds them.
    bodies[SlotOf(a)].joints.push_back(handle);
    if (!b.IsNull()) bodies[SlotOf(b)].joints.push_back(handle);
    // Starts from "not in the world", so a joint between two active bodies enters now and one with
    // a disabled body waits for SetEnabled.
    UpdateJoint(joint);
    ReserveJointRefs(SlotOf(a));
    if (!b.IsNull()) ReserveJointRefs(SlotOf(b));
    return ConstraintId{handle};
}

void BulletPhysicsWorld::ReserveJointRefs(uint32_t slot) {
    // Bullet lists on a body the joints that keep it from colliding with their other body, and
    // grows that list when one enters the world. Listing the body's parked joints and taking
    // them off again leaves the room behind, so a ragdoll switched on in play grows nothing.
    btRigidBody& rigid = *bodies[slot].rigid;
    const auto parked = [&](uint32_t handle) -> btTypedConstraint* {
        Joint& joint = joints[HandleAllocator::Slot(handle)];
        return !joint.inWorld && !joint.collideConnected ? joint.constraint.get() : nullptr;
    };
    // All are added before any is removed, so the list reaches its full length once. Joints
    // already in the world are skipped, since removing their entry would undo what the world set
    // up.
    for (uint32_t handle : bodies[slot].joints)
        if (btTypedConstraint* c = parked(handle)) rigid.addConstraintRef(c);
    for (uint32_t handle : bodies[slot].joints)
        if (btTypedConstraint* c = parked(handle)) rigid.removeConstraintRef(c);
}

bool BulletPhysicsWorld::RemoveConstraint(ConstraintId id) {
    if (!jointHandles.IsLive(id.value)) return false;
    Joint& joint = joints[HandleAllocator::Slot(id.value)];
    if (joint.inWorld) world->removeConstraint(joint.constraint.get());
    for (uint32_t handle : {joint.bodyA, joint.bodyB}) {
        // Passes over the zero handle of a joint tied to the world. DestroyBody frees its own
        // handle after its joints are gone, so that body is still updated here.
        if (!bodyHandles.IsLive(handle)) continue;
        Body& body = bodies[HandleAllocator::Slot(handle)];
        std::erase(body.joints, id.value);
        // A sleeping body that hung from the joint must wake to fall. One that is disabled stays
        // so, as Bullet does not leave that state through activate().
        if (body.motion == MotionType::Dynamic) body.rigid->activate(true);
    }
    joint = Joint{};
    jointHandles.Free(id.value);
    return true;
}

bool BulletPhysicsWorld::IsValid(ConstraintId id) const {
    return jointHandles.IsLive(id.value);
}

bool BulletPhysicsWorld::CanAct(uint32_t handle) const {
    // Matches the joint rule for triggers: they are outside Bullet's world, so the solver has no
    // body to act on.
    if (handle == 0) return true;  // the world side of a one-body joint
    const PairRules::BodyState& state = rules.State(HandleAllocator::Slot(handle));
    return state.enabled && !state.trigger;
}

void BulletPhysicsWorld::UpdateJoint(Joint& joint) {
    const bool act = CanAct(joint.bodyA) && CanAct(joint.bodyB);
    // Makes the call repeatable: a joint is added or removed only when the answer changes, so it
    // does not enter the world twice.
    if (act == joint.inWorld) return;
    if (act)
        world->addConstraint(joint.constraint.get(), !joint.collideConnected);
    else
        world->removeConstraint(joint.constraint.get());
    joint.inWorld = act;
    // A joint that starts acting on sleeping bodies must act at once.
    for (uint32_t handle : {joint.bodyA, joint.bodyB}) {
        if (handle == 0) continue;
        Body& body = bodies[HandleAllocator::Slot(handle)];
        if (body.motion == MotionType::Dynamic) body.rigid->activate(true);
    }
}

void BulletPhysicsWorld::UpdateJoints(const Body& body) {
    // To be called after the rule state has changed and while the body's entry in the world still
    // suits its joints: before Remove when switching off, after Insert when switching on.
    for (uint32_t handle : body.joints) UpdateJoint(joints[HandleAllocator::Slot(handle)]);
}

}  // namespace platform::physics::bullet
