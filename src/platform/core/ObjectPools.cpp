/*
 * Keeps prefab-built objects in named pools and lends them out. Each object is made once, handed
 * to the scene, which owns it, and from then on moves between being out and waiting in its pool's
 * free list. The number out is not stored but is the size of `all` minus the size of `free`. An
 * object's inPoolFreeList flag must change together with its place in that list, because Release
 * relies on it. Objects point back at their Pool, which works because an unordered_map keeps its
 * elements in place when it rehashes.
 */
#include "platform/core/ObjectPools.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

void ObjectPools::Declare(std::string_view name, Factory factory, int initialSize) {
    auto it = pools.find(name);
    if (it == pools.end()) it = pools.emplace(std::string(name), Pool{}).first;
    Pool& pool = it->second;
    pool.name = std::string(name);
    pool.factory = std::move(factory);
    // A negative size would turn into a huge size_t here, so it counts as 0.
    pool.free.reserve(static_cast<size_t>(std::max(initialSize, 0)));
    for (int i = 0; i < initialSize; ++i) {
        GameObject* o = Grow(pool);
        if (!o) break;
        ++pool.declared;
        o->inPoolFreeList = true;
        pool.free.push_back(o);
    }
}

bool ObjectPools::Reserve(std::string_view name, int total) {
    Pool* pool = Find(name);
    if (!pool) return false;
    // Objects that are out count towards the total: with 10 made and 4 of them out, a total of 12
    // makes 2 more.
    while (static_cast<int>(pool->all.size()) < total) {
        GameObject* o = Grow(*pool);
        if (!o) break;
        ++pool->declared;
        o->inPoolFreeList = true;
        pool->free.push_back(o);
    }
    return true;
}

bool ObjectPools::Plan(std::string_view name, int count) {
    Pool* pool = Find(name);
    if (!pool || count < 0) return false;
    // On a pool declared with 10, a plan of 6 makes nothing; a second of 8 raises the sum to 14
    // and makes 4.
    pool->planned += count;
    return Reserve(name, pool->planned);
}

bool ObjectPools::Has(std::string_view name) const {
    return Find(name) != nullptr;
}

ObjectPools::Pool* ObjectPools::Find(std::string_view name) {
    auto it = pools.find(name);
    return it == pools.end() ? nullptr : &it->second;
}
const ObjectPools::Pool* ObjectPools::Find(std::string_view name) const {
    auto it = pools.find(name);
    return it == pools.end() ? nullptr : &it->second;
}

// Makes one object and records it in `all`, but leaves it out of the free list: Declare and
// Reserve put it there, while Take hands it straight out.
GameObject* ObjectPools::Grow(Pool& pool) {
    if (!pool.factory) return nullptr;
    std::unique_ptr<GameObject> made = pool.factory();
    if (!made) {
        Log::Error("Pool '" + pool.name + "' could not make an object");
        return nullptr;
    }
    // Switched off and tagged before it joins the scene, so AddRoot already receives an inactive
    // object that knows its pool.
    made->SetActive(false);
    made->poolTag = &pool;
    GameObject* o = scene->AddRoot(std::move(made));
    pool.all.push_back(o);
    o->ForEachInTree([](GameObject& part) {
        // By index: a component may add another (which then gets the call too).
        for (size_t i = 0; i < part.Components().size(); ++i) {
            Component* c = part.Components()[i].get();
            c->OnPoolObjectMade();
            if (Behaviour* b = c->AsBehaviour()) b->ReserveRoutinesOnce();
        }
    });
    if (Engine* e = Engine::Current()) e->NotifyPoolObjectMade(*o);
    return o;
}

GameObject* ObjectPools::Take(std::string_view name, const Vector3& position,
                              const Quaternion& rotation) {
    Pool* pool = Find(name);
    if (!pool) {
        Log::Error("No object pool named '" + std::string(name) + "'");
        return nullptr;
    }
    GameObject* o = nullptr;
    if (!pool->free.empty()) {
        o = pool->free.back();
        pool->free.pop_back();
    } else {
        o = Grow(*pool);
        if (!o) return nullptr;
        // Only the first growth warns; later ones are just counted. The new object stays with the
        // pool and is reused after its release.
        if (pool->grownInPlay++ == 0)
            Log::Warning("Pool '" + pool->name + "' ran dry in play with " +
                         std::to_string(pool->declared) +
                         " objects declared: it grows, building its prefab during the level; "
                         "give it a bigger size");
    }
    o->inPoolFreeList = false;
    // Measured after the object has left the free list, so it counts itself: 12 made with 5 free
    // means 7 out.
    pool->highWater =
        std::max(pool->highWater, static_cast<int>(pool->all.size() - pool->free.size()));
    // Placed before it is activated, so whatever runs on enabling sees the new position and not
    // the one it was released at.
    o->transform().SetPositionAndRotation(position, rotation);
    o->SetActive(true);
    return o;
}

bool ObjectPools::Release(std::string_view name, GameObject* object) {
    Pool* pool = Find(name);
    if (!pool || !object) {
        Log::Error("Release into unknown pool '" + std::string(name) + "'");
        return false;
    }
    if (object->poolTag != pool) {
        Log::Error("'" + object->name + "' was not made by pool '" + pool->name + "'");
        return false;
    }
    // A second entry in the free list would hand the same object to two takers.
    if (object->inPoolFreeList) {
        Log::Warning("'" + object->name + "' is already back in pool '" + pool->name + "'");
        return false;
    }
    object->SetActive(false);
    object->inPoolFreeList = true;
    pool->free.push_back(object);
    return true;
}

int ObjectPools::CountInactive(std::string_view name) const {
    const Pool* p = Find(name);
    return p ? static_cast<int>(p->free.size()) : 0;
}

int ObjectPools::CountAll(std::string_view name) const {
    const Pool* p = Find(name);
    return p ? static_cast<int>(p->all.size()) : 0;
}

int ObjectPools::GrownInPlay(std::string_view name) const {
    const Pool* p = Find(name);
    return p ? p->grownInPlay : 0;
}

int ObjectPools::HighWater(std::string_view name) const {
    const Pool* p = Find(name);
    return p ? p->highWater : 0;
}

std::string ObjectPools::UsageReport() const {
    std::vector<const Pool*> sorted;
    sorted.reserve(pools.size());
    for (const auto& [name, pool] : pools) sorted.push_back(&pool);
    // The map's order is unspecified; sorting by name keeps reports comparable.
    std::sort(sorted.begin(), sorted.end(),
              [](const Pool* a, const Pool* b) { return a->name < b->name; });
    std::string text;
    for (const Pool* p : sorted) {
        if (!text.empty()) text += ", ";
        // `declared` also includes objects added by Reserve and Plan, but not those made in Take,
        // so a mark above it means the pool grew in play.
        text += p->name + " " + std::to_string(p->highWater) + "/" + std::to_string(p->declared);
        const int out = static_cast<int>(p->all.size() - p->free.size());
        if (p->grownInPlay > 0) text += " grew " + std::to_string(p->grownInPlay);
        if (out > 0) text += " out " + std::to_string(out);
    }
    return text;
}

int ObjectPools::GrownInPlay() const {
    int n = 0;
    for (const auto& [name, pool] : pools) n += pool.grownInPlay;
    return n;
}

}  // namespace platform
