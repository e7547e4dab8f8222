#pragma once

#include "platform/core/Singleton.h"

namespace platform {
class GameObject;
class ObjectPools;
}  // namespace platform

namespace game {

// The trigger around the tank that pulls in every collectable coin it touches. Its object is
// the container the coins fly to. The trigger sits on a layer that senses "Loot" and nothing
// else ("Collectors" in the game's matrix): every stay it hears is a coin's, never one of the
// units and shots crowding round the tank.
class LootCollectionArea : public platform::Singleton<LootCollectionArea> {
public:
    // Whether coins are flowing out of the wallet into `target` (a build place). Only recorded.
    void ShowCoinEffect(bool flag, platform::GameObject* target);
    bool EffectActivated() const { return effectActivated; }

    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;

    template <class F>
    static void Reflect(F&) {}

private:
    bool effectActivated = false;
    platform::ObjectPools* pool = nullptr;
};

}  // namespace game
