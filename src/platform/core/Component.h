#pragma once

#include <string_view>

namespace platform {

class Behaviour;
class GameObject;
class Transform;

// Anything attached to a GameObject. The object owns its components.
class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return owner; }
    // The object's transform (null before the component is added); kept beside the owner so
    // that the many reads of it in a frame go through one pointer.
    Transform* transform() const { return ownerTransform; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Once, when an object pool makes the object (inactive, before Awake and its first take):
    // size here the storage its first use would otherwise allocate, so taking it in play
    // allocates nothing.
    virtual void OnPoolObjectMade() {}

    // The registered type name (set by the type registry or the loader; empty otherwise).
    std::string_view TypeName() const { return typeName; }
    // This component as a behaviour, or null: what the frame's walks ask of every component,
    // answered without a cast.
    Behaviour* AsBehaviour() const { return asBehaviour; }

private:
    friend class Behaviour;
    friend class GameObject;
    friend class TypeRegistry;
    GameObject* owner = nullptr;
    Transform* ownerTransform = nullptr;
    Behaviour* asBehaviour = nullptr;
    std::string_view typeName;
};

}  // namespace platform
