#include "game/effects/ParticleHandler.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

namespace game {

void ParticleHandler::Awake() {
    Listen();
}

void ParticleHandler::Start() {
    // Built in code, the system may come after the handler.
    Listen();
    if (!particle)
        platform::Log::Warning("ParticleHandler on '" + gameObject()->name +
                               "' has no particle system: it never returns to '" + poolName + "'");
    objectPool = platform::Engine::Current()->PoolsWith(poolName);
}

void ParticleHandler::Listen() {
    if (particle) return;
    particle = GetComponent<platform::ParticleSystem>();
    if (particle) particle->OnStopped.Subscribe(this, &ParticleHandler::OnParticleSystemStopped);
}

void ParticleHandler::OnDestroy() {
    if (particle) particle->OnStopped.Unsubscribe(this, &ParticleHandler::OnParticleSystemStopped);
}

void ParticleHandler::OnParticleSystemStopped() {
    // An effect that ends before its first frame has not looked its pool up yet.
    if (!objectPool) objectPool = platform::Engine::Current()->PoolsWith(poolName);
    if (!objectPool) {
        platform::Log::Error("No object pool named '" + poolName + "'");
        return;
    }
    // Pooled objects wait as roots: a wreck's fire hangs from the wreck until it burns out.
    platform::Transform& t = *transform();
    if (t.parent()) t.SetParent(nullptr);
    objectPool->Release(poolName, gameObject());
}

}  // namespace game
