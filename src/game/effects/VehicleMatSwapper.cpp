/*
 * Hands the vehicle's hit and death looks to the inherited helpers, over meshRenderers; death sets
 * isDead before painting.
 */
#include "game/effects/VehicleMatSwapper.h"

namespace game {

void VehicleMatSwapper::GetHit() {
    RestartFlicker();
}

void VehicleMatSwapper::SetDieMaterial() {
    isDead = true;
    Paint(meshRenderers, deadMaterial);
}

platform::Routine VehicleMatSwapper::FlickeringMaterial() {
    return Flicker(meshRenderers);
}

}  // namespace game
