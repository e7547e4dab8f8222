#pragma once

#include <vector>

#include "game/effects/MaterialSwapper.h"

namespace game {

// A vehicle's look: every mesh renderer of its hull, tracks and gun.
class VehicleMatSwapper : public MaterialSwapper {
public:
    std::vector<platform::MeshRenderer*> meshRenderers;

    void GetHit() override;
    void SetDieMaterial() override;
    platform::Routine FlickeringMaterial() override;

    template <class F>
    static void Reflect(F& f) {
        MaterialSwapper::Reflect(f);
        f.Field("meshRenderers", &VehicleMatSwapper::meshRenderers);
    }
};

}  // namespace game
