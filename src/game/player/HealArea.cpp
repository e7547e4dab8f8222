/*
 * Heals the tank when its collider enters the trigger, then pulses the pad; anything without a
 * PlayerController is ignored.
 */
#include "game/player/HealArea.h"

#include "game/effects/PadFill.h"
#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void HealArea::OnTriggerEnter(platform::Collider& other) {
    auto* tank = other.gameObject()->GetComponent<PlayerController>();
    if (!tank) return;
    tank->Heal();
    padFill->Pulse();
}

}  // namespace game
