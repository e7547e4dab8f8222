#pragma once

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/HandleAllocator.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

class Collider;
class Rigidbody;

// Runs the physics world in the engine's fixed step: moved objects' colliders follow their
// transforms, the world steps, dynamic bodies write their poses back, and trigger moments are
// delivered. A disabled collider keeps its body, parked out of the broadphase (pooled objects).
class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The physics of the current engine (nullptr when the app set none).
    static PhysicsSystem* Current();

    physics::PhysicsWorld& world() { return *backend; }
    // Every physics step, once each enabled collider has its body at its transform and just
    // before the world steps. Joints wait here for bodies made lazily at this step.
    Event<> BodiesSynced;
    // Counts the bodies made and destroyed so far (a destroyed body takes its joints along): a
    // joint whose bodies were all there when it looked last has nothing to check while it
    // stands still.
    uint64_t BodyChanges() const { return bodyChanges; }
    // Layers that do not touch (contacts and trigger sensing); symmetric.
    void SetLayersCollide(int a, int b, bool collide) { backend->SetLayersCollide(a, b, collide); }

    void OnFixedStep(float dt) override;
    // Moves every enabled collider's body to its object now (each physics step does this
    // first); for queries that must see poses written since the last step.
    void SyncTransforms();
    void OnSceneUnloading(Scene& scene) override;
    // A pooled object's bodies are made with it, parked disabled, so taking it costs nothing.
    void OnPoolObjectMade(GameObject& object) override;
    void OnFrameEnd() override { unloading = false; }

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 uint32_t layerMask, RaycastHit* hit);
    void OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                       std::vector<Collider*>& out);

    // Makes the body of a collider that is not running, parked out of the world, so switching
    // it on later makes nothing (and its joints can be made once, ahead). Nothing for a
    // collider that runs or has its body.
    void PrepareBody(Collider* c);
    void Enable(Collider* c);
    void Disable(Collider* c);
    void Forget(Collider* c);
    void AttachRigidbody(Collider* c);
    Collider* FromUser(uint64_t user) const;
    size_t ActiveColliders() const { return active.size(); }

    // Ends a trigger pair; `deliver` sends the leave moment.
    void Leave(Collider* trigger, Collider* other, bool deliver);

private:
    static uint32_t SlotOf(const Collider& c);
    void AssignSlot(Collider* c);
    void ReserveContactRoom(Collider* c);
    void ReturnContactRoom(Collider* c);
    // Disabled: parked out of the broadphase until the collider is enabled.
    void CreateBody(Collider* c, bool enabled = true);
    void Sync(Collider* c);
    void Enter(Collider* trigger, Collider* other);
    void DeliverTriggerMoments();

    std::unique_ptr<physics::PhysicsWorld> backend;
    uint64_t bodyChanges = 0;
    // A collider holds a slot from its first enable (or its pool object's making) until it is
    // forgotten; its body's user value is the slot's handle. A rebuilt body renews the handle,
    // so late events about the old body name no collider. Slot 0 is held by nobody.
    HandleAllocator slotHandles;
    std::vector<Collider*> colliders;  // by slot
    std::vector<Collider*> active;
    // Beside `active`, index for index: whether the collider has a rigid body, the ones whose
    // poses a step may write back (a stale 1 is checked again; a 0 is never stale).
    std::vector<uint8_t> activeMoves;
    std::vector<physics::BodyId> overlapScratch;
    // The step's trigger moments being delivered. While `delivering`, nothing may resize it:
    // room asked for meanwhile waits in `deferredEventRoom`.
    std::vector<physics::TriggerEvent> pendingEvents;
    bool delivering = false;
    size_t deferredEventRoom = 0;
    std::vector<Collider*> prewarmScratch;
    size_t contactRoomCount = 0;  // colliders that have reserved contact room
    // Delivering a step's moments asks, for every pair, whether it is listed already. The slots
    // of the solids inside the trigger at hand carry `mark`; any pair ended meanwhile
    // (pairChanges) makes the marks be set again.
    uint64_t pairChanges = 0;
    // Per slot: `mark` while the slot's collider is inside the trigger at hand, so a pair is
    // found listed from the event's user value without reading the solid.
    std::vector<uint64_t> slotMarks;
    uint64_t mark = 0;
    bool unloading = false;
};

}  // namespace platform
