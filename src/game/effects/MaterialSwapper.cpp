/*
 * Paints hit and death materials onto a list of renderers. A hit restarts one timed routine, so
 * flashes don't overlap; a death sets isDead, which that routine checks at its start and after its
 * first wait. Reviving clears the flag, stops the routine and repaints.
 */
#include "game/effects/MaterialSwapper.h"

#include "platform/render/MeshRenderer.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.15f;
}

platform::Routine MaterialSwapper::FlickeringMaterial() {
    co_await platform::NextFrame{};
}

void MaterialSwapper::ReserveRoutines() {
    ReserveRoutine(FlickeringMaterial());
}

void MaterialSwapper::RestartFlicker() {
    StopRoutine(flicker);
    flicker = StartRoutine(FlickeringMaterial());
}

void MaterialSwapper::StopFlicker() {
    StopRoutine(flicker);
    flicker = {};
}

// Holds the list by reference across its waits, so the list must outlive the routine.
platform::Routine MaterialSwapper::Flicker(const std::vector<platform::MeshRenderer*>& renderers) {
    if (isDead) co_return;
    Paint(renderers, hittedMaterial);
    co_await platform::Seconds{kFlashSeconds};
    // Hit at 0 s, dead at 0.1 s: at 0.15 s this ends the flash before the standard material can
    // cover the dead one.
    if (isDead) co_return;
    Paint(renderers, standardMaterial);
    co_await platform::Seconds{kFlashSeconds};
}

void MaterialSwapper::Paint(const std::vector<platform::MeshRenderer*>& renderers,
                            const platform::Material* material) {
    for (platform::MeshRenderer* r : renderers)
        if (r) r->material = material;
}

void RendererMatSwapper::GetHit() {
    RestartFlicker();
}

void RendererMatSwapper::SetDieMaterial() {
    isDead = true;
    Paint(meshRenderers, deadMaterial);
}

void RendererMatSwapper::SetStandardMaterial() {
    MaterialSwapper::SetStandardMaterial();
    StopFlicker();
    Paint(meshRenderers, standardMaterial);
}

platform::Routine RendererMatSwapper::FlickeringMaterial() {
    return Flicker(meshRenderers);
}

}  // namespace game
