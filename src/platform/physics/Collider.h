#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/PooledAllocator.h"

namespace platform {

class PhysicsSystem;
class Rigidbody;

// A shape of its object in the physics world: solid (blocks, is hit by rays and queries) or a
// trigger (senses the solid colliders that overlap it). It follows its object's transform,
// parents included, every physics step. With a Rigidbody on the same object it moves by the
// simulation; otherwise it is static and moved only by its transform.
//
// Trigger moments reach the behaviours of the trigger's object with the solid collider as
// argument. A pair's leave is delivered at once, while both sides still exist, when either side
// is disabled, deactivated, destroyed or released to its pool.
class Collider : public Behaviour {
public:
    bool isTrigger = false;
    Vector3 center{0, 0, 0};  // in the object's space

    Rigidbody* attachedRigidbody() const { return rigidbody; }
    // The solid colliders inside this trigger now (order of entry).
    const PooledVector<Collider*>& Inside() const { return inside; }
    // The triggers this solid collider is inside now.
    const PooledVector<Collider*>& InsideOf() const { return insideOf; }

    void SetTrigger(bool value);
    uint32_t Body() const { return body; }
    // The body already stands where the transform says.
    void MarkSynced();

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("isTrigger", &Collider::isTrigger);
        f.Field("center", &Collider::center);
    }

protected:
    // Shape changed (radius, size...): rebuild the body at the next step.
    void ShapeChanged();

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    PhysicsSystem* system = nullptr;
    Rigidbody* rigidbody = nullptr;
    uint32_t body = 0;       // the physics handle, 0 before the first enable
    uint32_t handle = 0;     // in the system's slot list; 0 while it holds no slot
    size_t activeIndex = 0;  // index in the system's list of enabled colliders
    uint64_t syncedVersion = ~0ull;
    int syncedLayer = -1;
    Vector3 syncedScale{1, 1, 1};
    bool shapeDirty = false;
    uint8_t contactRoom = 0;  // what it reserved of the shared contact storage (PhysicsSystem)
    PooledVector<Collider*> inside;    // as a trigger: solids inside it
    PooledVector<Collider*> insideOf;  // as a solid: triggers it is inside
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void SetRadius(float r) {
        radius = r;
        ShapeChanged();
    }
    template <class F>
    static void Reflect(F& f) {
        Collider::Reflect(f);
        f.Field("radius", &SphereCollider::radius);
    }
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // full edges
    template <class F>
    static void Reflect(F& f) {
        Collider::Reflect(f);
        f.Field("size", &BoxCollider::size);
    }
};

// Axis along the object's Y; height is tip to tip.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    template <class F>
    static void Reflect(F& f) {
        Collider::Reflect(f);
        f.Field("radius", &CapsuleCollider::radius);
        f.Field("height", &CapsuleCollider::height);
    }
};

// A triangle mesh; static pieces of scenery, or the convex hull of a small piece is up to the
// data: here it is the given triangles, or a box of `size` when none are given.
class MeshCollider : public Collider {
public:
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    Vector3 size{1, 1, 1};
    template <class F>
    static void Reflect(F& f) {
        Collider::Reflect(f);
        f.Field("vertices", &MeshCollider::vertices);
        f.Field("indices", &MeshCollider::indices);
        f.Field("size", &MeshCollider::size);
    }
};

}  // namespace platform
