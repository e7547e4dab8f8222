#include "game/loot/LootCollectionArea.h"

#include "game/loot/Loot.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace game {

void LootCollectionArea::Start() {
    pool = platform::Engine::Current()->PoolsWith(Loot::POOL_NAME);
}

void LootCollectionArea::ShowCoinEffect(bool flag, platform::GameObject* target) {
    effectActivated = flag;
}

void LootCollectionArea::OnTriggerStay(platform::Collider& other) {
    // A coin still resting, or already flying, ignores the call.
    if (Loot* loot = other.gameObject()->GetComponent<Loot>()) loot->MoveToContainer(gameObject());
}

}  // namespace game
