#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

// A named object in a scene: a transform, an own active flag and components in the order
// added. It owns its children (through its transform's hierarchy) and its components.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    int layer = 0;  // 0..31; physics filters contacts, triggers and queries by it

    Transform& transform() { return xform; }
    const Transform& transform() const { return xform; }

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);

    // Live objects belong to a loaded scene and receive moments; objects being built by the
    // loader are not live until the whole tree exists.
    bool IsLive() const { return live; }
    Scene* scene() const { return ownerScene; }
    // Destroy was called; the object goes at the end of the frame.
    bool IsDestroyed() const { return destroyPending; }
    // Expires when the object is deleted (what an ObjectRef watches).
    std::weak_ptr<const bool> LifeToken() const { return life; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : xform.Children())
            if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInTree) return;
        GetComponents(out);
        for (Transform* child : xform.Children())
            child->gameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->Parent())
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    GameObject* Parent() const;
    // Makes `child` the last child of this object and returns it. The way to build trees;
    // a live object's child becomes live (and runs its moments) at once.
    GameObject* AddChild(std::unique_ptr<GameObject> child);
    // A descendant by a '/'-separated path of child names.
    GameObject* Find(std::string_view path) const;
    // Names from the scene root down to this object, '/'-separated.
    std::string Path() const;

    // Ends the object and its children at the end of the frame (moments run then).
    static void Destroy(GameObject* object);
    // Keeps the object (a root) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Transform;
    friend class Engine;
    friend class Scene;

    void SetLive(Scene* scene);
    void RefreshActive(bool parentActive);
    void Activate();
    void Deactivate(bool destroying);
    void RunDestroyMoments();
    std::unique_ptr<GameObject> DetachFromParent();
    void AdoptChild(std::unique_ptr<GameObject> child);
    void BecomeRootOf(Scene& scene, std::unique_ptr<GameObject> self);
    void SetSceneRecursive(Scene* scene);
    template <class F>
    void ForEachInTree(F&& f) {
        f(*this);
        for (size_t i = 0; i < childObjects.size(); ++i) childObjects[i]->ForEachInTree(f);
    }

    Transform xform;
    std::shared_ptr<const bool> life = std::make_shared<const bool>(true);
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> childObjects;
    Scene* ownerScene = nullptr;
    bool activeFlag = true;
    bool activeInTree = true;
    bool live = false;
    bool destroyPending = false;
    // The trigger moments (Behaviour's kIdleTrigger* bits) some behaviour here may act at: set
    // for every one a new component might take, cleared as the engine learns a type leaves it
    // empty. A moment no behaviour acts at reaches the object for the price of this look.
    uint8_t triggerMoments = 0xFF;
    // A root's stretch of the engine's behaviour order (an index into it); kept by the engine.
    int32_t orderSpan = -1;
    // Set by the object pool that made this object, so releases can be checked in O(1).
    const void* poolTag = nullptr;
    bool inPoolFreeList = false;
    friend class ObjectPools;
};

template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner ? owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner ? owner->GetComponentInParent<T>() : nullptr;
}

}  // namespace platform
