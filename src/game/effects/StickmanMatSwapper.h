#pragma once

#include <vector>

#include "game/effects/MaterialSwapper.h"

namespace game {

// The soldier's look. The engine draws the figure's parts as shapes, so its skinned meshes are
// plain mesh renderers here.
class StickmanMatSwapper : public MaterialSwapper {
public:
    std::vector<platform::MeshRenderer*> meshRenderers;

    void GetHit() override;
    void SetDieMaterial() override;
    platform::Routine FlickeringMaterial() override;

    template <class F>
    static void Reflect(F& f) {
        MaterialSwapper::Reflect(f);
        f.Field("meshRenderers", &StickmanMatSwapper::meshRenderers);
    }
};

}  // namespace game
