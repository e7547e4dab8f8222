#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace game {

// A unit's look under fire: a short flash in `hittedMaterial` on every hit and `deadMaterial`
// once it dies. Each kind paints its own renderers; this base paints nothing.
class MaterialSwapper : public platform::Behaviour {
public:
    const platform::Material* standardMaterial = nullptr;
    const platform::Material* hittedMaterial = nullptr;
    const platform::Material* deadMaterial = nullptr;
    bool isDead = false;

    virtual void GetHit() {}
    virtual void SetDieMaterial() {}
    void ReserveRoutines() override;
    virtual platform::Routine FlickeringMaterial();
    // A unit back in play (taken again from its pool): the death is forgotten and the kinds
    // paint their living look at once, any flash stopped.
    virtual void SetStandardMaterial() { isDead = false; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("standardMaterial", &MaterialSwapper::standardMaterial).Required();
        f.Field("hittedMaterial", &MaterialSwapper::hittedMaterial).Required();
        f.Field("deadMaterial", &MaterialSwapper::deadMaterial).Required();
    }

protected:
    // Stops the running flash, if any, and starts FlickeringMaterial anew.
    void RestartFlicker();
    void StopFlicker();
    // The kinds' flash: 0.15 s in the hit material, then the standard one for 0.15 s. A death
    // in between ends it, leaving the dead look.
    platform::Routine Flicker(const std::vector<platform::MeshRenderer*>& renderers);
    static void Paint(const std::vector<platform::MeshRenderer*>& renderers,
                      const platform::Material* material);

private:
    platform::RoutineHandle flicker;
};

// The shared look of both kinds: a flash and a dead look painted on a list of mesh renderers
// (the engine draws a soldier's or a vehicle's parts as shapes, so both are plain renderers).
class RendererMatSwapper : public MaterialSwapper {
public:
    std::vector<platform::MeshRenderer*> meshRenderers;

    void GetHit() override;
    void SetDieMaterial() override;
    void SetStandardMaterial() override;
    platform::Routine FlickeringMaterial() override;

    template <class F>
    static void Reflect(F& f) {
        MaterialSwapper::Reflect(f);
        f.Field("meshRenderers", &RendererMatSwapper::meshRenderers);
    }
};

}  // namespace game
