#pragma once

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/PooledAllocator.h"

namespace game {

// The nearest-object rule of the whole game, in one place: the search starts from an infinite
// best distance, visits the candidates in list order and takes one only when it is strictly
// nearer than the best so far (and passes `pass`), so on equal distances the earlier entry
// keeps the place. `position` gives the point measured for a candidate (its object, or its aim
// point); distances are straight lines. nullptr when nothing qualifies.
template <class T, class Alloc, class Position, class Pass>
T* NearestOf(const std::vector<T*, Alloc>& candidates, const platform::Vector3& origin,
             Position&& position, Pass&& pass) {
    float best = std::numeric_limits<float>::infinity();
    T* result = nullptr;
    for (T* c : candidates) {
        float d = platform::Distance(position(*c), origin);
        if (d < best && pass(*c)) {
            best = d;
            result = c;
        }
    }
    return result;
}

// Where a combatant stands, and where others aim at it.
struct ObjectPosition {
    template <class T>
    platform::Vector3 operator()(const T& c) const {
        return c.gameObject()->transform().position();
    }
};
struct AimPosition {
    template <class T>
    platform::Vector3 operator()(const T& c) const {
        return c.Target()->transform().position();
    }
};
struct Everyone {
    template <class T>
    bool operator()(const T&) const {
        return true;
    }
};

// The combatants a sensing volume holds, in order of entry: the turret's sphere and every bot's
// sensing sphere keep their targets here. Each entry lists one (a combatant entering twice is
// listed twice), each exit or death removes the first listing. The owner subscribes to the
// listed combatants' deaths; the list only holds and searches. Its storage is pooled (a list
// that empties hands a big block on), so a steady fight does not allocate.
template <class T>
class TargetList {
public:
    void Add(T* target) { items.push_back(target); }
    // Removes the first listing of `target`; false when it is not listed.
    bool Remove(T* target) {
        auto it = std::find(items.begin(), items.end(), target);
        if (it == items.end()) return false;
        items.erase(it);
        platform::ReleaseIfEmpty(items);
        return true;
    }
    void Clear() {
        items.clear();
        platform::ReleaseIfEmpty(items);
    }

    const platform::PooledVector<T*>& Items() const { return items; }
    bool empty() const { return items.empty(); }
    size_t size() const { return items.size(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

    // The nearest listed combatant by where it stands, or by where others aim at it.
    T* Nearest(const platform::Vector3& origin) const {
        return NearestOf(items, origin, ObjectPosition{}, Everyone{});
    }
    T* NearestByAim(const platform::Vector3& origin) const {
        return NearestOf(items, origin, AimPosition{}, Everyone{});
    }

private:
    platform::PooledVector<T*> items;
};

}  // namespace game
