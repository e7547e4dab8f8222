#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace platform {

class GameObject;
class Scene;

// Named pools of reusable objects, each filled from a prefab. Taking places and activates an
// object; releasing deactivates it and keeps it for the next take. A pool is sized to hold
// what a level takes at once: one that runs dry still grows (a shot or a coin is never lost),
// but that builds a prefab in play, so it warns once naming the pool and counts the objects
// made so (GrownInPlay) for benchmarks and tests to show.
// Pooled objects are roots of the pool's scene; a released object is inactive, and taking it
// again runs its enable moments, not its creation.
class ObjectPools {
public:
    using Factory = std::function<std::unique_ptr<GameObject>()>;

    explicit ObjectPools(Scene* scene) : scene(scene) {}

    // Declares a pool and creates `initialSize` inactive objects. Declaring a name twice
    // replaces the factory and keeps the objects already made.
    void Declare(std::string_view name, Factory factory, int initialSize);
    bool Has(std::string_view name) const;
    bool HasAny() const { return !pools.empty(); }
    // Makes objects now until the pool holds at least `total` (at a load or a warm-up, for a
    // use its declared size does not plan for). False for an unknown pool.
    bool Reserve(std::string_view name, int total);
    // For a user that knows how many it may take at most and keep out at once (a unit's loot,
    // planned as the unit comes into play): the plans of all users add up, and the pool grows
    // now to hold their sum (keeping at least its declared size), so their takes never find it
    // empty in play. False for an unknown pool or a negative count.
    bool Plan(std::string_view name, int count);

    // Takes an object, places it and activates it; nullptr (logged) for an unknown pool.
    GameObject* Take(std::string_view name, const Vector3& position,
                     const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    template <class T>
    T* Take(std::string_view name, const Vector3& position,
            const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    // Returns an object to its pool (deactivates it). Releasing twice, or into a pool that
    // did not make it, is refused with a log line.
    bool Release(std::string_view name, GameObject* object);

    int CountInactive(std::string_view name) const;
    int CountAll(std::string_view name) const;
    // Objects made because a take found the pool empty: of one pool, or of all of them.
    int GrownInPlay(std::string_view name) const;
    int GrownInPlay() const;
    // The most objects of one pool out at once since it was declared (what its size must hold).
    int HighWater(std::string_view name) const;
    // Every pool's high-water mark against its declared size, by name, with how many it grew
    // by and how many are out now when not 0: "Loot 96/120, Rocket 50/48 grew 2 out 3, ...".
    // Builds a text: for a level's end, not for a frame.
    std::string UsageReport() const;

private:
    struct Pool {
        std::string name;
        Factory factory;
        std::vector<GameObject*> free;  // LIFO: the last released is taken first
        std::vector<GameObject*> all;
        int declared = 0;     // objects made when it was declared
        int grownInPlay = 0;  // objects made by takes that found it empty
        int planned = 0;      // sum of the plans
        int highWater = 0;    // most objects out at once
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Pool* Find(std::string_view name);
    const Pool* Find(std::string_view name) const;
    GameObject* Grow(Pool& pool);

    Scene* scene;
    std::unordered_map<std::string, Pool, Hash, std::equal_to<>> pools;
};

template <class T>
T* ObjectPools::Take(std::string_view name, const Vector3& position, const Quaternion& rotation) {
    GameObject* o = Take(name, position, rotation);
    return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace platform
