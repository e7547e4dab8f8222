#include "platform/physics/PhysicsSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

using physics::BodyId;
using physics::MotionType;

namespace {

// A parent set to where it already stood (an agent standing still writes its place every
// frame) moves no child body; teleporting a dynamic body there would drop its velocity and its
// contacts every step. Within a tenth of a millimetre and about a tenth of a degree.
bool StandsAtBody(const physics::PhysicsWorld& world, BodyId id, const Transform& t) {
    Vector3 p;
    Quaternion q;
    if (!world.GetPose(id, p, q)) return false;
    return glm::all(glm::lessThan(glm::abs(p - t.position()), Vector3(1e-4f))) &&
           std::abs(glm::dot(q, t.rotation())) > 0.9999995f &&
           glm::all(glm::lessThan(glm::abs(world.GetScale(id) - glm::abs(t.lossyScale())),
                                  Vector3(1e-5f)));
}
}  // namespace

uint32_t PhysicsSystem::SlotOf(const Collider& c) {
    return HandleAllocator::Slot(c.handle);
}

PhysicsSystem::PhysicsSystem() : backend(physics::PhysicsWorld::Create()) {
    backend->SetGravity({0, -9.81f, 0});
    overlapScratch.reserve(1024);
    // Slot 0 is taken here and never given out, so a collider without a slot indexes nothing
    // that a real one uses, and a user value of 0 is never a collider.
    slotHandles.Allocate();
    colliders.push_back(nullptr);
    slotMarks.push_back(0);
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders)
        if (c) {
            c->system = nullptr;
            c->body = 0;
        }
}

PhysicsSystem* PhysicsSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<PhysicsSystem>() : nullptr;
}

Collider* PhysicsSystem::FromUser(uint64_t user) const {
    const uint32_t handle = static_cast<uint32_t>(user);
    if (handle != user || !slotHandles.IsLive(handle)) return nullptr;
    return colliders[HandleAllocator::Slot(handle)];
}

void PhysicsSystem::CreateBody(Collider* c, bool enabled) {
    GameObject* o = c->gameObject();
    const Transform& t = o->transform();
    physics::BodyDesc d;
    if (auto* s = dynamic_cast<SphereCollider*>(c)) {
        d.shape = physics::ShapeDesc::Sphere(std::max(s->radius, 1e-3f), c->center);
    } else if (auto* b = dynamic_cast<BoxCollider*>(c)) {
        d.shape = physics::ShapeDesc::Box(glm::max(b->size, Vector3(1e-3f)), c->center);
    } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
        d.shape = physics::ShapeDesc::Capsule(std::max(k->radius, 1e-3f),
                                              std::max(k->height, 1e-3f), c->center);
    } else if (auto* m = dynamic_cast<MeshCollider*>(c)) {
        if (!m->vertices.empty() && m->indices.size() >= 3)
            d.shape = physics::ShapeDesc::Mesh(m->vertices, m->indices, c->center);
        else
            d.shape = physics::ShapeDesc::Box(glm::max(m->size, Vector3(1e-3f)), c->center);
    }
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (rb && (rb->collider == nullptr || rb->collider == c)) {
        rb->collider = c;
        c->rigidbody = rb;
        if (c->activeIndex < active.size() && active[c->activeIndex] == c)
            activeMoves[c->activeIndex] = 1;
        d.motion = rb->isKinematic ? MotionType::Kinematic : MotionType::Dynamic;
        d.mass = std::max(rb->mass, 1e-3f);
        d.useGravity = rb->useGravity;
        d.linearDamping = std::clamp(rb->drag, 0.0f, 1.0f);
        d.angularDamping = std::clamp(rb->angularDrag, 0.0f, 1.0f);
        d.lockRotation = {rb->freezeRotationX, rb->freezeRotationY, rb->freezeRotationZ};
    } else {
        d.motion = MotionType::Static;
    }
    d.trigger = c->isTrigger;
    d.enabled = enabled;
    d.layer = std::clamp(o->layer, 0, 31);
    d.position = t.position();
    d.rotation = t.rotation();
    d.scale = glm::abs(t.lossyScale());
    d.user = c->handle;
    BodyId id = backend->CreateBody(d);
    // An overlap of no layers finds nothing but lets the backend make room in the scratch list
    // for the world as it is now, while bodies are made, not at the first blast of a fight.
    backend->OverlapSphere(d.position, 0.0f, 0u, overlapScratch);
    ++bodyChanges;
    c->body = id.value;
    c->syncedVersion = t.poseVersion();
    c->syncedLayer = o->layer;
    c->syncedScale = d.scale;
    c->shapeDirty = false;
    if (!id) Log::Error("Physics: no body for '" + o->name + "'");
    if (rb && rb->hasPendingVelocity && id) {
        backend->SetLinearVelocity(id, rb->pendingVelocity);
        rb->hasPendingVelocity = false;
    }
}

void PhysicsSystem::AssignSlot(Collider* c) {
    if (c->handle != 0) return;
    const uint32_t handle = slotHandles.Allocate();
    if (handle == 0) {
        Log::Error("Physics: every collider slot is in use; '" + c->gameObject()->name +
                   "' has no body");
        return;
    }
    const uint32_t slot = HandleAllocator::Slot(handle);
    if (slot >= colliders.size()) {
        colliders.resize(slot + 1, nullptr);
        slotMarks.resize(slot + 1, 0);
        // Every enabled collider holds a slot: room for all of them to run, made as the world's
        // colliders are made, so a parked ragdoll switching on grows nothing.
        if (active.capacity() < colliders.size()) {
            active.reserve(2 * colliders.size());
            activeMoves.reserve(2 * colliders.size());
        }
    }
    colliders[slot] = c;
    c->handle = handle;
    ReserveContactRoom(c);
}

// Room in the shared contact storage for the lists a collider fills (its own, and for a
// trigger the sensing list behind it), made with the world rather than when a crowd first
// meets; every eighth collider adds room for one crowd of up to 512. Forget returns it.
void PhysicsSystem::ReserveContactRoom(Collider* c) {
    ReserveListBlocks<Collider*>();
    c->contactRoom = 1;
    if (c->isTrigger) {
        ReserveListBlocks<Collider*>();
        c->contactRoom |= 2;
    }
    // A step's trigger moments are about as many as the pairs: room for eight a collider. A
    // collider made by a handler while the moments are delivered (a pool growing in a fight)
    // leaves the list it walks as it is: the room is made once they are through.
    const size_t want = 8 * (contactRoomCount + 1);
    if (pendingEvents.capacity() < want) {
        if (delivering)
            deferredEventRoom = std::max(deferredEventRoom, 2 * want);
        else
            pendingEvents.reserve(2 * want);
    }
    if (++contactRoomCount % 8 == 0) {
        for (size_t n = 128; n <= 512; n *= 2) ReservePooledBlocks(n * sizeof(Collider*), 1);
        c->contactRoom |= 4;
    }
}

void PhysicsSystem::ReturnContactRoom(Collider* c) {
    // The count is of colliders holding room now: one that only grew would keep asking for
    // more as pooled objects come and go level after level.
    if (c->contactRoom != 0 && contactRoomCount > 0) --contactRoomCount;
    if (c->contactRoom & 1) ReturnListBlocks<Collider*>();
    if (c->contactRoom & 2) ReturnListBlocks<Collider*>();
    if (c->contactRoom & 4)
        for (size_t n = 128; n <= 512; n *= 2) ReturnPooledBlocks(n * sizeof(Collider*), 1);
    c->contactRoom = 0;
}

void PhysicsSystem::Enable(Collider* c) {
    AssignSlot(c);
    if (!c->body) {
        // Made at the next step, so fields set right after the component was added count.
        c->shapeDirty = true;
    } else {
        // Placed first: the body comes back into the broadphase where it will be used.
        BodyId id{c->body};
        const Transform& t = *c->transform();
        backend->SetPose(id, t.position(), t.rotation());
        backend->SetEnabled(id, true);
        c->syncedVersion = t.poseVersion();
    }
    c->activeIndex = active.size();
    active.push_back(c);
    activeMoves.push_back(c->rigidbody ? 1 : 0);
}

void PhysicsSystem::Disable(Collider* c) {
    if (c->body) backend->SetEnabled(BodyId{c->body}, false);
    while (!c->insideOf.empty()) Leave(c->insideOf.back(), c, true);
    while (!c->inside.empty()) Leave(c, c->inside.back(), true);
    size_t i = c->activeIndex;
    if (i < active.size() && active[i] == c) {
        active[i] = active.back();
        active[i]->activeIndex = i;
        active.pop_back();
        activeMoves[i] = activeMoves.back();
        activeMoves.pop_back();
    }
}

void PhysicsSystem::Forget(Collider* c) {
    ++pairChanges;  // the collider's memory may hold another before the moments are through
    while (!c->insideOf.empty()) Leave(c->insideOf.back(), c, false);
    while (!c->inside.empty()) Leave(c, c->inside.back(), false);
    if (c->body) {
        backend->DestroyBody(BodyId{c->body});
        ++bodyChanges;
    }
    c->body = 0;
    if (c->handle) {
        ReturnContactRoom(c);
        colliders[SlotOf(*c)] = nullptr;
        slotHandles.Free(c->handle);
        c->handle = 0;
    }
    if (c->rigidbody && c->rigidbody->collider == c) c->rigidbody->collider = nullptr;
}

void PhysicsSystem::Sync(Collider* c) {
    GameObject* o = c->gameObject();
    if (!c->body) {
        CreateBody(c);
        return;
    }
    if (c->shapeDirty) {
        while (!c->insideOf.empty()) Leave(c->insideOf.back(), c, true);
        while (!c->inside.empty()) Leave(c, c->inside.back(), true);
        backend->DestroyBody(BodyId{c->body});
        ++bodyChanges;
        // A new user value, so late events about the old body find nothing.
        c->handle = slotHandles.Renew(c->handle);
        CreateBody(c);
        return;
    }
    BodyId id{c->body};
    if (o->layer != c->syncedLayer) {
        backend->SetLayer(id, std::clamp(o->layer, 0, 31));
        c->syncedLayer = o->layer;
    }
    const Transform& t = o->transform();
    const uint64_t version = t.poseVersion();
    if (version == c->syncedVersion) return;
    c->syncedVersion = version;
    MotionType motion = backend->GetMotion(id);
    if (motion == MotionType::Dynamic && StandsAtBody(*backend, id, t)) return;
    if (motion == MotionType::Kinematic)
        backend->MoveKinematic(id, t.position(), t.rotation());
    else
        backend->SetPose(id, t.position(), t.rotation());
    // A new scale rebuilds the shape; most moves do not change it.
    Vector3 scale = glm::abs(t.lossyScale());
    if (scale != c->syncedScale) {
        backend->SetScale(id, scale);
        c->syncedScale = scale;
    }
}

void PhysicsSystem::SyncTransforms() {
    for (size_t i = 0; i < active.size(); ++i) Sync(active[i]);
}

void PhysicsSystem::OnFixedStep(float dt) {
    SyncTransforms();
    BodiesSynced.Invoke();
    backend->Step(dt);
    // Dynamic bodies move their objects.
    for (size_t i = 0; i < active.size(); ++i) {
        if (!activeMoves[i]) continue;
        Collider* c = active[i];
        if (!c->rigidbody || !c->body) continue;
        BodyId id{c->body};
        if (backend->GetMotion(id) != MotionType::Dynamic || backend->IsSleeping(id)) continue;
        Vector3 p;
        Quaternion q;
        if (!backend->GetPose(id, p, q)) continue;
        Transform& t = c->gameObject()->transform();
        t.SetPositionAndRotation(p, q);
        c->syncedVersion = t.poseVersion();
    }
    DeliverTriggerMoments();
}

void PhysicsSystem::DeliverTriggerMoments() {
    // Handlers may enable, disable, make or move colliders, which touches the world, so the
    // step's moments are walked from a copy. Nothing a handler does may grow that copy under
    // the walk (`delivering` holds room-making back until the end), and the walk reads it by
    // index, one event copied out at a time.
    const auto& events = backend->Events();
    // Grown by doubling: assign alone would reallocate to the exact size at every new high.
    if (events.size() > pendingEvents.capacity())
        pendingEvents.reserve(std::max(events.size(), 2 * pendingEvents.capacity()));
    pendingEvents.assign(events.begin(), events.end());
    const size_t count = pendingEvents.size();
    delivering = true;
    Engine* e = Engine::Current();
    // Events come sorted by trigger, so a trigger's list is indexed once while nothing changes.
    // A listed pair's solid is not read at all: a Stay for a trigger whose object does nothing
    // then costs a look at that object.
    Collider* marked = nullptr;
    uint64_t markedUser = 0;
    uint64_t markedAt = 0;
    for (size_t i = 0; i < count; ++i) {
        const physics::TriggerEvent ev = pendingEvents[i];
        // While no pair begins or ends (a body going ends its pairs first), the trigger of the
        // last event stands as it was found, and so do the marks of what is inside it.
        Collider* trig = marked;
        if (!marked || ev.triggerUser != markedUser || pairChanges != markedAt) {
            trig = FromUser(ev.triggerUser);
            if (!trig || !trig->body) {
                marked = nullptr;
                continue;
            }
            ++mark;
            for (const Collider* c : trig->inside) slotMarks[SlotOf(*c)] = mark;
            marked = trig;
            markedUser = ev.triggerUser;
            markedAt = pairChanges;
        }
        Collider* other = FromUser(ev.otherUser);
        // A listed solid has its body: ending a body ends its pairs first.
        const bool listed = other && slotMarks[SlotOf(*other)] == mark;
        if (!listed && (!other || !other->body)) continue;
        switch (ev.kind) {
            case physics::TriggerEventKind::Enter:
            case physics::TriggerEventKind::Stay:
                if (!listed) {
                    // A Stay for a pair we ended (a side was disabled and enabled between
                    // steps) begins it again.
                    const uint64_t before = pairChanges;
                    Enter(trig, other);
                    // Only this pair begun: its mark keeps the others good.
                    if (pairChanges == before + 1) {
                        slotMarks[SlotOf(*other)] = mark;
                        markedAt = pairChanges;
                    }
                } else if (ev.kind == physics::TriggerEventKind::Stay && !unloading &&
                           Engine::MayActAtTrigger(*trig->gameObject(), TriggerMoment::Stay)) {
                    e->DispatchTrigger(trig->gameObject(), TriggerMoment::Stay, *other);
                }
                break;
            case physics::TriggerEventKind::Exit:
                if (listed) Leave(trig, other, true);
                break;
        }
    }
    delivering = false;
    if (deferredEventRoom > pendingEvents.capacity()) pendingEvents.reserve(deferredEventRoom);
    deferredEventRoom = 0;
}

void PhysicsSystem::Enter(Collider* trigger, Collider* other) {
    ++pairChanges;
    trigger->inside.push_back(other);
    other->insideOf.push_back(trigger);
    if (!unloading)
        Engine::Current()->DispatchTrigger(trigger->gameObject(), TriggerMoment::Enter, *other);
}

void PhysicsSystem::Leave(Collider* trigger, Collider* other, bool deliver) {
    auto& in = trigger->inside;
    auto it = std::find(in.begin(), in.end(), other);
    if (it == in.end()) return;
    ++pairChanges;
    in.erase(it);
    auto& of = other->insideOf;
    of.erase(std::find(of.begin(), of.end(), trigger));
    ReleaseIfEmpty(in);
    ReleaseIfEmpty(of);
    if (deliver && !unloading)
        Engine::Current()->DispatchTrigger(trigger->gameObject(), TriggerMoment::Exit, *other);
}

void PhysicsSystem::OnSceneUnloading(Scene&) {
    unloading = true;
}

void PhysicsSystem::PrepareBody(Collider* c) {
    if (c->body || c->isActiveAndEnabled()) return;
    c->system = this;
    AssignSlot(c);
    CreateBody(c, false);
}

void PhysicsSystem::OnPoolObjectMade(GameObject& object) {
    prewarmScratch.clear();
    object.GetComponentsInChildren(prewarmScratch, true);
    for (Collider* c : prewarmScratch) {
        if (c->body) continue;
        c->system = this;
        AssignSlot(c);
        CreateBody(c, false);
    }
}

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                            uint32_t layerMask, RaycastHit* hit) {
    physics::RayHit h;
    if (!backend->Raycast(origin, direction, maxDistance, layerMask, &h)) return false;
    Collider* c = FromUser(h.user);
    if (!c) return false;
    if (hit) *hit = RaycastHit{c, h.point, h.normal, h.distance};
    return true;
}

void PhysicsSystem::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                  std::vector<Collider*>& out) {
    out.clear();
    backend->OverlapSphere(center, radius, layerMask, overlapScratch);
    for (BodyId id : overlapScratch)
        if (Collider* c = FromUser(backend->GetUser(id))) out.push_back(c);
}

}  // namespace platform
