/*
 * Runs one timed trip out of the pool: enabling the object starts the particles and a routine that
 * waits, then releases the object.
 */
#include "game/effects/BloodSplatter.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

namespace {
constexpr const char* kPool = "Blood Splatter";
constexpr float kLifeSeconds = 1.25f;
}  // namespace

void BloodSplatter::ReserveRoutines() {
    ReserveRoutine(ReturnToPool());
}

void BloodSplatter::Start() {
    objectPool = platform::Engine::Current()->PoolsWith(kPool);
}

void BloodSplatter::OnEnable() {
    StartRoutine(ReturnToPool());
    bloodParticle->Play();
}

platform::Routine BloodSplatter::ReturnToPool() {
    co_await platform::Seconds{kLifeSeconds};
    // Covers a routine that gets here with no pool found yet; if this lookup fails too, the object
    // is not released.
    if (!objectPool) objectPool = platform::Engine::Current()->PoolsWith(kPool);
    if (!objectPool) {
        platform::Log::Error(std::string("No object pool named '") + kPool + "'");
        co_return;
    }
    objectPool->Release(kPool, gameObject());
}

}  // namespace game
