#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class GameObject;

// Position, rotation and scale of one object relative to its parent. World values are derived
// from the parent chain and cached until a local value up the chain changes.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner; }
    Transform* parent() const { return parentTransform; }
    size_t childCount() const { return children.size(); }
    Transform* GetChild(size_t index) const { return children[index]; }
    const std::vector<Transform*>& Children() const { return children; }
    // A direct child by name, or a descendant by a '/'-separated path of names.
    Transform* Find(std::string_view path) const;
    // Reparents this object (nullptr makes it a root of its scene). With worldPositionStays the
    // world pose is kept; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* other) const;
    size_t GetSiblingIndex() const;

    const Vector3& localPosition() const { return localPos; }
    const Quaternion& localRotation() const { return localRot; }
    const Vector3& localScale() const { return localScl; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    Quaternion rotation() const;
    // The world scale, ignoring any skew that rotated parents with non-uniform scale produce.
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 up() const;
    Vector3 right() const;
    // Turns so that forward points at the target (up towards worldUp).
    void LookAt(const Vector3& target, const Vector3& worldUp = kUp);
    void Rotate(const Vector3& eulerDegrees);
    void Translate(const Vector3& delta);

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;
    Vector3 InverseTransformDirection(const Vector3& world) const;
    const glm::mat4& localToWorldMatrix() const;

    // Differs from any value read before whenever this object's world pose may have changed
    // since; physics uses it to skip unmoved bodies. Reading it brings the world pose up to date.
    uint64_t poseVersion() const {
        UpdateWorld();
        return version;
    }

private:
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;

    // First, beside the object's layer: what a physics step reads of every collider's object to
    // learn whether it moved.
    mutable bool dirty = true;
    // Bumped when a dirty world pose is worked out again, so a chain of changes between two
    // reads costs one bump and a subtree already dirty is not walked again.
    mutable uint64_t version = 0;
    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 localPos{0, 0, 0};
    Quaternion localRot{1, 0, 0, 0};
    Vector3 localScl{1, 1, 1};

    mutable Vector3 worldPos{0, 0, 0};
    mutable Quaternion worldRot{1, 0, 0, 0};
    mutable Vector3 worldScl{1, 1, 1};
    mutable glm::mat4 worldMatrix{1.0f};
};

}  // namespace platform
