#pragma once

#include "game/combat/IDamageable.h"
#include "game/units/BaseBotAI.h"

namespace platform {
class CapsuleCollider;
}

namespace game {

class StickmanMatSwapper;
class RagdollController;

// The soldier: a ragdoll figure that flashes when hit, falls when killed, disappears in a puff
// three seconds later, and can be run over or blown away.
class StickmanUnit : public BaseRangeAI, public ISmashable {
public:
    void ReserveRoutines() override;
    void Awake() override;
    void OnEnable() override;
    void Die() override;
    void Revive() override;
    void GetSmash() override;
    // Throws the ragdoll away from an explosion: 45 up, plus 10 x the (unnormalised) offset.
    void PushFromExplosion(platform::GameObject* explosionPosition) override;

    template <class F>
    static void Reflect(F& f) {
        BaseRangeAI::Reflect(f);
    }

protected:
    void OnLethalHit() override;

private:
    platform::Routine RemoveLater();
    void Fall();

    StickmanMatSwapper* matSwapper = nullptr;
    platform::CapsuleCollider* capsuleCollider = nullptr;
    RagdollController* ragdollController = nullptr;
};

}  // namespace game
