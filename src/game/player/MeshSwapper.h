#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

namespace game {

// One tier model's level parts, in order of level. A level shows the parts at indices 0 to
// level - 1; parts are only ever shown here, never hidden, so a part once shown stays for the
// rest of the scene.
class MeshSwapper : public platform::Behaviour {
public:
    std::vector<platform::GameObject*> hpObjects;      // armour plates
    std::vector<platform::GameObject*> speedObjects;   // track guards, exhausts
    std::vector<platform::GameObject*> damageObjects;  // machine gun, third gun, barrels
    // Pieces of this model that cannot sit in its tree and are shown and hidden with it: its
    // turret and barrel turn with the turret, and its gun meshes hang on guns every tier shares.
    std::vector<platform::GameObject*> followers;

    void SetHPMesh(int level) { Show(hpObjects, level); }
    void SetSpeedMesh(int level) { Show(speedObjects, level); }
    void SetDamageMesh(int level) { Show(damageObjects, level); }

    template <class F>
    static void Reflect(F& f) {
        f.Field("hpObjects", &MeshSwapper::hpObjects);
        f.Field("speedObjects", &MeshSwapper::speedObjects);
        f.Field("damageObjects", &MeshSwapper::damageObjects);
        f.Field("followers", &MeshSwapper::followers);
    }

private:
    static void Show(const std::vector<platform::GameObject*>& parts, int level);
};

}  // namespace game
