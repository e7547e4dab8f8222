/*
 * Keeps local values as the source of truth and derives world poses from them on demand. Setters
 * store a local value and call MarkDirty, which flags the subtree; getters call UpdateWorld, which
 * refreshes the ancestors first and then caches this object's pose. World setters convert into the
 * parent's space before storing. SetParent moves ownership through GameObject, then restores the
 * world pose or keeps the local values.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

Transform* Transform::Find(std::string_view path) const {
    GameObject* o = owner->Find(path);
    return o ? &o->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // IsChildOf counts the object itself, so this also refuses making an object its own parent.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("SetParent: an object cannot become a child of its own descendant");
        return;
    }
    // Read before detaching, while the old parent chain still determines the world pose.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();

    // Until it is handed on, self owns the object, so a plain early return would destroy it and
    // this transform with it.
    std::unique_ptr<GameObject> self = owner->DetachFromParent();
    if (!self) {
        Log::Error("SetParent: '" + owner->name + "' has no owner to move it from");
        return;
    }
    if (newParent) {
        newParent->owner->AdoptChild(std::move(self));
    } else if (Scene* scene = owner->scene()) {
        owner->BecomeRootOf(*scene, std::move(self));
    } else {
        Log::Error("SetParent: '" + owner->name + "' left without a scene or parent");
        self.release();  // owned by nobody is worse than a leak report; keep it alive
        return;
    }
    if (worldPositionStays) {
        SetPositionAndRotation(p, r);
        // Scales multiply down the chain, so a world scale of 6 under a parent of 2 needs a local
        // 3. The floor keeps a zero parent scale from dividing by zero.
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1);
        SetLocalScale(s / glm::max(parentScale, Vector3(1e-6f)));
    } else {
        MarkDirty();
    }
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == other) return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    if (!parentTransform) return 0;
    const auto& c = parentTransform->children;
    return static_cast<size_t>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPos = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized here so that repeated Rotate calls do not build up rounding errors.
    localRot = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    localScl = s;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const {
    return QuaternionToEuler(localRot);
}
void Transform::SetLocalEulerAngles(const Vector3& d) {
    SetLocalRotation(EulerToQuaternion(d));
}

void Transform::MarkDirty() {
    // A dirty transform has a dirty subtree: a world pose is only worked out after its
    // parent's, so there is nothing below to mark.
    if (dirty) return;
    dirty = true;
    for (Transform* c : children) c->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty) return;
    if (parentTransform) {
        // The parent goes first, so a clean transform has clean ancestors. MarkDirty stops at a
        // dirty transform and would miss a clean child below it.
        parentTransform->UpdateWorld();
        worldRot = glm::normalize(parentTransform->worldRot * localRot);
        worldScl = parentTransform->worldScl * localScl;
        worldPos = Vector3(parentTransform->worldMatrix * glm::vec4(localPos, 1.0f));
    } else {
        worldRot = localRot;
        worldScl = localScl;
        worldPos = localPos;
    }
    // Scaling the rotation's columns applies scale before rotation. Unlike worldScl, the product
    // with the parent's matrix keeps any skew.
    glm::mat4 local = glm::mat4_cast(localRot);
    local[0] *= localScl.x;
    local[1] *= localScl.y;
    local[2] *= localScl.z;
    local[3] = glm::vec4(localPos, 1.0f);
    worldMatrix = parentTransform ? parentTransform->worldMatrix * local : local;
    dirty = false;
    ++version;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return worldPos;
}
Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}
Vector3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScl;
}
const glm::mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

// Solves parent matrix * local = p: under an unrotated parent at x = 10 with scale 2, world x = 14
// becomes local x = 2. The parent's matrix must be invertible.
void Transform::SetPosition(const Vector3& p) {
    if (parentTransform)
        localPos = Vector3(glm::inverse(parentTransform->localToWorldMatrix()) * glm::vec4(p, 1));
    else
        localPos = p;
    MarkDirty();
}

void Transform::SetRotation(const Quaternion& q) {
    if (parentTransform)
        localRot = glm::normalize(glm::inverse(parentTransform->rotation()) * q);
    else
        localRot = glm::normalize(q);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::eulerAngles() const {
    return QuaternionToEuler(rotation());
}
void Transform::SetEulerAngles(const Vector3& d) {
    SetRotation(EulerToQuaternion(d));
}

Vector3 Transform::forward() const {
    return rotation() * kForward;
}
Vector3 Transform::up() const {
    return rotation() * kUp;
}
Vector3 Transform::right() const {
    return rotation() * kRight;
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 d = target - position();
    // Compares the squared length: a target nearer than 1e-6 gives no usable direction, so the
    // rotation stays.
    if (glm::dot(d, d) < 1e-12f) return;
    SetRotation(LookRotation(d, worldUp));
}

// Multiplying on the right turns about the object's own axes, whereas Translate moves along world
// axes.
void Transform::Rotate(const Vector3& eulerDegrees) {
    SetLocalRotation(localRot * EulerToQuaternion(eulerDegrees));
}

void Transform::Translate(const Vector3& delta) {
    SetPosition(position() + delta);
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * glm::vec4(local, 1));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1));
}
// Applies rotation only, so the vector keeps its length; TransformPoint also applies scale and
// position.
Vector3 Transform::TransformDirection(const Vector3& local) const {
    return rotation() * local;
}
Vector3 Transform::InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
}

}  // namespace platform
