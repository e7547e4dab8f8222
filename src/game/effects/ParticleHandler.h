#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace platform {
class ObjectPools;
class ParticleSystem;
}  // namespace platform

namespace game {

// Returns a pooled particle effect to its pool when the particle system on its object comes to
// rest. A looping system never does, so such an effect never returns by itself.
// Listens while enabled, its particle system's OnStopped.
class ParticleHandler : public platform::Behaviour {
public:
    std::string poolName;

    void Awake() override;
    // Pooled effects subscribe when the pool makes them, so a first take allocates nothing.
    void OnPoolObjectMade() override { Listen(); }
    void Start() override;
    void OnDestroy() override;
    void OnParticleSystemStopped();

    template <class F>
    static void Reflect(F& f) {
        f.Field("poolName", &ParticleHandler::poolName);
    }

private:
    void Listen();

    platform::ParticleSystem* particle = nullptr;
    platform::ObjectPools* objectPool = nullptr;
};

}  // namespace game
