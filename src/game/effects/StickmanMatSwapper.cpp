/*
 * Hands the soldier's hit and death looks to the inherited helpers, over meshRenderers; death sets
 * isDead before painting.
 */
#include "game/effects/StickmanMatSwapper.h"

namespace game {

void StickmanMatSwapper::GetHit() {
    RestartFlicker();
}

void StickmanMatSwapper::SetDieMaterial() {
    isDead = true;
    Paint(meshRenderers, deadMaterial);
}

platform::Routine StickmanMatSwapper::FlickeringMaterial() {
    return Flicker(meshRenderers);
}

}  // namespace game
