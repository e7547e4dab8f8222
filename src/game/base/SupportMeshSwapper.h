#pragma once

#include "platform/core/GameObject.h"

#include <vector>

#include "platform/core/Behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

class RiflemanBarrackUpgrader;

// A rifleman's look follows its barrack's unit model level: `meshes` are the unit's looks as
// child objects, one shown at a time. The tie to the barrack comes from the unit's
// StatsHandler; it is made again each time the pool hands the unit out.
// Listens while tied to a barrack (Bind), its upgrader's OnMeshChanged.
class SupportMeshSwapper : public platform::Behaviour {
public:
    std::vector<platform::GameObject*> meshes;  // by meshLevel

    RiflemanBarrackUpgrader* BarrackUpgrader() const { return barrackUpgrader; }
    void SetMesh(int level);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("meshes", &SupportMeshSwapper::meshes);
    }

private:
    void Bind();

    RiflemanBarrackUpgrader* barrackUpgrader = nullptr;
    bool started = false;
    bool bound = false;
};

}  // namespace game
