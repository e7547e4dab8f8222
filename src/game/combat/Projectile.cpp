#include "game/combat/Projectile.h"

#include "game/effects/AudioManager.h"
#include "game/effects/MuzzleFlash.h"

#include <glm/gtx/norm.hpp>

#include "game/combat/IDamageable.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace game {

platform::GameObject* Projectile::TakeShotObject(const std::string& pool,
                                                 const platform::Transform& muzzle) {
    return platform::Engine::Current()->TakeFromPool(pool, muzzle.position(), muzzle.rotation());
}

void Projectile::FlashAt(const ProjectileData& data, const platform::Transform& muzzle) {
    if (data.muzzleFlash.empty()) return;
    platform::Engine* engine = platform::Engine::Current();
    if (!engine->PoolsWith(data.muzzleFlash)) return;
    platform::GameObject* taken =
        engine->TakeFromPool(data.muzzleFlash, muzzle.position(), muzzle.rotation());
    if (!taken) return;
    if (auto* flash = taken->GetComponent<MuzzleFlash>()) flash->Follow(&muzzle);
}

void Projectile::ReturnWrongShot(const std::string& pool, platform::GameObject& taken,
                                 const platform::GameObject& shooter) {
    platform::Log::Error("Pool '" + pool + "' holds no projectile for '" + shooter.name + "'");
    platform::Engine::Current()->ReleaseToPool(pool, &taken);
}

const ProjectileData& Projectile::Data() const {
    return *projectileData;
}

void Projectile::OnPoolObjectMade() {
    // Room for a splash in a crowd and for any pool's name, so the first flight allocates
    // nothing; a bigger crowd grows the list once and keeps it.
    splashHits.reserve(64);
    poolName.reserve(48);
}

void Projectile::ReserveRoutines() {
    ReserveRoutine(Flight());
}

void Projectile::Awake() {
    rb = GetComponent<platform::Rigidbody>();
    audioManager = GetComponent<AudioManager>();
    trailRenderer = GetComponent<platform::TrailRenderer>();
}

void Projectile::Start() {
    // Start runs once per object, so a pooled shot registers once however often it flies.
    pauseManager = PauseManager::Instance();
    if (pauseManager) pauseManager->Register(this);
}

bool Projectile::IsPaused() const {
    // A shot fired in the frame its object was made flies before its Start has run.
    const PauseManager* pm = pauseManager ? pauseManager : PauseManager::Instance();
    return pm && pm->IsPaused();
}

void Projectile::SetupProjectile(const platform::Vector3& targetPoint, EntityType side,
                                 const std::string& pool, int damage) {
    poolName = pool;
    mesh->SetEnabled(true);
    _startPosition = transform()->position();
    target = targetPoint;
    targetType = side;
    damagePoints = damage;
    // A path of length 0 gives an infinite scale: the flight ends on its first step.
    _stepScale = Data().speed / platform::Distance(_startPosition, target);
    if (trailRenderer) {
        trailRenderer->Clear();
        const auto& g = Data().gradients;
        size_t i = side == EntityType::Friend ? 1 : 0;
        if (i < g.size()) {
            trailRenderer->startColor = g[i].startColor;
            trailRenderer->endColor = g[i].endColor;
        }
    }
    flying = true;
    StartRoutine(Flight());
}

platform::Routine Projectile::Flight() {
    co_await platform::NextFrame{};
}

void Projectile::OnTriggerEnter(platform::Collider& other) {
    // A shot held by a pause hurts nothing that passes through it.
    if (!flying || IsPaused()) return;
    IDamageable* d = other.gameObject()->GetComponent<IDamageable>();
    if (d && d->entityType() == targetType) HitTarget(*d);
}

void Projectile::PlayHitSound() {
    // The shot goes back to its pool in this same call, which would cut its own source off.
    if (audioManager) audioManager->PlayEffectDetached(Data().hitSound);
}

void Projectile::HitTarget(IDamageable& enemy) {
    PlayHitSound();
    enemy.GetDamage(damagePoints);
    DoSplashDamage();
}

void Projectile::HitGround() {
    PlayHitSound();
    DoSplashDamage();
}

void Projectile::DoSplashDamage() {
    _progress = 0;
    platform::Vector3 at = transform()->position();
    platform::Physics::OverlapSphere(at, Data().damageRange, platform::Physics::AllLayers,
                                     splashHits);
    // One hit per collider: an entity with two colliders in the sphere is hurt twice.
    for (platform::Collider* c : splashHits) {
        IDamageable* d = c->gameObject()->GetComponent<IDamageable>();
        if (d && d->entityType() == targetType) {
            d->GetDamage(damagePoints);
            d->PushFromExplosion(gameObject());
        }
    }
    mesh->SetEnabled(false);
    if (rb) {
        rb->SetVelocity({0, 0, 0});
        rb->SetKinematic(true);
    }
    GetHitPaticle();
    if (trailRenderer) trailRenderer->Clear();
    flying = false;
    OnProjectileCollided.Invoke(this);
    ReturnToPool();
}

void Projectile::GetHitPaticle() {
    const std::string& effect = Data().hitParticle;
    if (effect.empty()) return;
    platform::Engine::Current()->TakeFromPool(effect, transform()->position(),
                                              platform::EulerToQuaternion({-90, 0, 0}));
}

void Projectile::ReturnToPool() {
    platform::Engine::Current()->ReleaseToPool(poolName, gameObject());
}

void Projectile::SetPause(bool) {
    // A pause holds every shot where it is (its flight skips paused frames); it flies on after.
}

void Projectile::FaceAlong(const platform::Vector3& direction) {
    float len = glm::length(direction);
    if (len < 1e-6f) return;
    platform::Vector3 f = direction / len;
    platform::Vector3 up = transform()->forward();
    if (glm::length2(glm::cross(up, f)) < 1e-6f) up = platform::kUp;
    if (glm::length2(glm::cross(up, f)) < 1e-6f) up = platform::kForward;
    transform()->SetRotation(platform::LookRotation(f, up));
}

}  // namespace game
