#pragma once

#include "platform/core/Behaviour.h"
#include "platform/render/ParticleSystem.h"

namespace platform {
class ObjectPools;
}

namespace game {

// A crushed soldier's splash: plays its particles each time it is taken from pool
// "Blood Splatter" and goes back there 1.25 s later, whether or not they have died out.
// The particle system should not play on awake, or the splash plays twice.
class BloodSplatter : public platform::Behaviour {
public:
    platform::ParticleSystem* bloodParticle = nullptr;

    void ReserveRoutines() override;
    void Start() override;
    void OnEnable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("bloodParticle", &BloodSplatter::bloodParticle).Required();
    }

private:
    platform::Routine ReturnToPool();

    platform::ObjectPools* objectPool = nullptr;
};

}  // namespace game
