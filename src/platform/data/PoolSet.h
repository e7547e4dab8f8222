#pragma once

#include <string>
#include <vector>

#include "platform/data/Reflection.h"

namespace platform {

// One named pool: the prefab it is filled from and how many objects are made with the scene.
struct PoolEntry {
    std::string name;
    PrefabRef prefab;
    int size = 0;
    template <class F>
    static void Reflect(F& f) {
        f.Field("name", &PoolEntry::name);
        f.Field("prefab", &PoolEntry::prefab);
        f.Field("size", &PoolEntry::size);
    }
};

// The pools a kind of scene shares, kept once under assets/data/pools and named by each scene
// that wants them ({"type": "PoolSet", "pools": [{"name", "prefab", "size"}...]}). Every
// registry knows this type: the scene loader reads it.
class PoolSet : public DataAsset {
public:
    std::vector<PoolEntry> pools;
    template <class F>
    static void Reflect(F& f) {
        f.Field("pools", &PoolSet::pools);
    }
};

}  // namespace platform
