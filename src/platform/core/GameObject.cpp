/*
 * Builds and takes apart trees of objects, and decides when their behaviours get their moments.
 * Structural changes hand a unique_ptr between a parent's childObjects and a scene's roots, with
 * the transform links changed alongside. Activation works in two passes over a list shared by all
 * objects: flags are set first, then callbacks run, since a callback may itself change the tree.
 * Destroy only marks and queues, while RunDestroyMoments runs the last callbacks of live objects.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
// Objects whose activation changed, in depth-first order, waiting for their moments. Shared so
// that activation in steady play allocates nothing; nested activations use the tail.
std::vector<GameObject*>& ActivationScratch() {
    // Each user notes the size on entry, appends, walks its own stretch by index and cuts the list
    // back to that size. Iterators would not do, as a nested activation may make the vector
    // reallocate.
    static std::vector<GameObject*> scratch;
    return scratch;
}
// Something below `o` started or stopped running.
void MarkOrderDirty(GameObject* o) {
    if (Engine* e = Engine::Current()) e->MarkOrderDirty(o);
}
// The hierarchy itself changed.
void MarkOrderDirty() {
    if (Engine* e = Engine::Current()) e->MarkOrderDirty();
}
}  // namespace

GameObject::GameObject(std::string name) : name(std::move(name)), xform(this) {}

GameObject::~GameObject() {
    // Gone for every ObjectRef before anything of it goes, so no component's destructor finds
    // it still named.
    life.reset();
    // Children go first so that nothing below outlives the object it hangs from.
    childObjects.clear();
    // These are bare pointers to the children just deleted, so they go before a component's
    // destructor could follow one.
    xform.children.clear();
    components.clear();
}

GameObject* GameObject::Parent() const {
    return xform.parentTransform ? xform.parentTransform->gameObject() : nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner = this;
    c->ownerTransform = &xform;
    components.push_back(std::move(component));
    triggerMoments = 0xFF;
    // On an object that is not live the component stays asleep; SetLive wakes it later if the
    // object is active then.
    if (!live) return c;
    MarkOrderDirty(this);
    if (auto* b = c->AsBehaviour(); b && activeInTree) b->WakeAndEnable();
    return c;
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* c = child.get();
    if (c->Parent() || c->ownerScene) {
        Log::Error("AddChild: '" + c->name + "' already has a place; use SetParent");
        // The parent or scene already owns the object, so this second owner lets go without
        // deleting it.
        child.release();
        return c;
    }
    AdoptChild(std::move(child));
    c->xform.MarkDirty();
    return c;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child) {
    GameObject* c = child.get();
    c->xform.parentTransform = &xform;
    xform.children.push_back(&c->xform);
    childObjects.push_back(std::move(child));
    bool wasLive = c->live;
    c->SetSceneRecursive(ownerScene);
    if (live && !wasLive) {
        c->SetLive(ownerScene);
    } else {
        c->RefreshActive(activeInTree);
    }
}

void GameObject::BecomeRootOf(Scene& scene, std::unique_ptr<GameObject> self) {
    MarkOrderDirty();
    xform.parentTransform = nullptr;
    scene.roots.push_back(std::move(self));
    SetSceneRecursive(&scene);
    // A root has no parent to switch it off, so its own flag decides. A live child that left an
    // inactive parent can wake here.
    RefreshActive(true);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    ForEachInTree([scene](GameObject& o) { o.ownerScene = scene; });
}

std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    MarkOrderDirty();
    if (GameObject* p = Parent()) {
        auto it = std::find_if(p->childObjects.begin(), p->childObjects.end(),
                               [this](const auto& u) { return u.get() == this; });
        // Moved out before the erase, which would otherwise delete this object in the middle of
        // its own method. ownerScene and activeInTree keep their old values here.
        std::unique_ptr<GameObject> self = std::move(*it);
        p->childObjects.erase(it);
        auto& pc = p->xform.children;
        pc.erase(std::find(pc.begin(), pc.end(), &xform));
        xform.parentTransform = nullptr;
        return self;
    }
    if (ownerScene) return ownerScene->TakeRoot(this);
    return nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeFlag == value) return;
    activeFlag = value;
    GameObject* p = Parent();
    // Under an inactive parent only the own flag changes: RefreshActive works out false as before
    // and runs nothing.
    RefreshActive(p ? p->activeInTree : true);
}

void GameObject::RefreshActive(bool parentActive) {
    auto& scratch = ActivationScratch();
    const size_t first = scratch.size();
    // Phase one: every flag of the subtree is right before any moment runs.
    auto collect = [&scratch](auto& self, GameObject& o, bool parentOn) -> void {
        bool now = o.activeFlag && parentOn;
        // Everything below depends on this result, so an unchanged one ends the descent. A child
        // switched off by its own flag, for example, is skipped with its whole subtree when the
        // parent toggles.
        if (now == o.activeInTree) return;
        o.activeInTree = now;
        if (o.live) scratch.push_back(&o);
        for (auto& c : o.childObjects) self(self, *c, now);
    };
    collect(collect, *this, parentActive);
    if (scratch.size() == first) return;
    MarkOrderDirty(this);
    // Phase two: moments in depth-first order. Nested activations append and truncate beyond
    // `end`, so indices below it stay valid.
    const size_t end = scratch.size();
    for (size_t i = first; i < end; ++i) {
        GameObject* o = scratch[i];
        // Read again because an earlier moment in this loop may have switched the object; it gets
        // the moments of its present state.
        if (o->activeInTree)
            o->Activate();
        else
            o->Deactivate(false);
    }
    scratch.resize(first);
}

// The count is taken first because AddComponent itself wakes a component that a callback adds. The
// loop stops once a callback switches the object off, so the remaining behaviours are not enabled
// on an inactive object.
void GameObject::Activate() {
    const size_t n = components.size();
    for (size_t i = 0; i < n && activeInTree; ++i) {
        if (auto* b = components[i]->AsBehaviour()) b->WakeAndEnable();
    }
}

void GameObject::Deactivate(bool destroying) {
    const size_t n = components.size();
    for (size_t i = 0; i < n; ++i) {
        auto* b = components[i]->AsBehaviour();
        if (!b) continue;
        if (b->running) {
            // Cleared before the callback, so a nested Deactivate cannot call OnDisable a second
            // time.
            b->running = false;
            b->OnDisable();
        }
        // Outside the check above, so a behaviour that was not running loses its routines too.
        b->StopAllRoutines();
    }
}

void GameObject::SetLive(Scene* scene) {
    auto& scratch = ActivationScratch();
    const size_t first = scratch.size();
    // The whole tree is live before the first callback runs. Inactive objects become live without
    // being listed; RefreshActive gives them their moments once they are switched on.
    ForEachInTree([&](GameObject& o) {
        o.live = true;
        o.ownerScene = scene;
        if (o.activeInTree) scratch.push_back(&o);
    });
    MarkOrderDirty(this);
    const size_t end = scratch.size();
    for (size_t i = first; i < end; ++i)
        if (scratch[i]->activeInTree) scratch[i]->Activate();
    scratch.resize(first);
}

void GameObject::RunDestroyMoments() {
    ForEachInTree([](GameObject& o) {
        if (!o.live) return;
        o.Deactivate(true);
        for (size_t i = 0; i < o.components.size(); ++i) {
            auto* b = o.components[i]->AsBehaviour();
            if (b && b->awoken) {
                // Cleared first so that OnDestroy runs once even if a callback leads back here. A
                // behaviour that never awoke gets no OnDestroy.
                b->awoken = false;
                b->OnDestroy();
            }
        }
        o.live = false;
    });
}

// Each step looks only at direct children, inactive ones included, and takes the first with the
// name without ever backtracking. "Arm/Hand" finds Arm, drops four characters, then looks for Hand
// under it. An empty path gives this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : cur->childObjects)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = Parent(); o; o = o->Parent()) p = o->name + "/" + p;
    return p;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroyPending) return;
    // Marked now, though deletion comes later, so descendants also report IsDestroyed at once and
    // a later Destroy on one of them does nothing.
    object->ForEachInTree([](GameObject& o) { o.destroyPending = true; });
    if (Engine* e = Engine::Current()) e->QueueDestroy(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    Engine* e = Engine::Current();
    if (!object || !e) return;
    GameObject* root = object;
    while (root->Parent()) root = root->Parent();
    if (root != object)
        Log::Warning("DontDestroyOnLoad works on roots; keeping '" + root->name + "'");
    Scene& keep = e->persistentScene();
    if (root->ownerScene == &keep) return;
    std::unique_ptr<GameObject> self = root->DetachFromParent();
    // A root that belongs to no scene has no owner here to take it from, so it is left as it is.
    if (!self) return;
    keep.roots.push_back(std::move(self));
    // The object was a root before and stays one, so its active state cannot change and no
    // RefreshActive is needed.
    root->SetSceneRecursive(&keep);
    e->MarkOrderDirty();
}

}  // namespace platform
