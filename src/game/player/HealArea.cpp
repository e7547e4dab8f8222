#include "game/player/HealArea.h"

#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void HealArea::OnTriggerEnter(platform::Collider& other) {
    if (auto* tank = other.gameObject()->GetComponent<PlayerController>()) tank->Heal();
}

}  // namespace game
