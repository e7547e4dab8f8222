#pragma once

#include <string>
#include <vector>

#include "game/combat/EntityType.h"
#include "game/combat/ProjectileData.h"
#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
class Collider;
class GameObject;
class Rigidbody;
class TrailRenderer;
}  // namespace platform

namespace game {

class AudioManager;

class IDamageable;
class PauseManager;

// A pooled shot that flies from its muzzle to a fixed point, hurts one side on contact and
// where it ends, and goes back to its pool. This class does not move: it only explodes on
// contact; the subclasses fly.
class Projectile : public platform::Behaviour, public IPauseHandler {
public:
    // Takes a shot of kind P from pool `pool`, placed at the muzzle's world position and
    // rotation before it wakes: every gun and bot weapon fires through here. nullptr when the
    // pool has nothing to give; an object without a P goes straight back (logged, naming the
    // shooter), so a wrongly filled pool never flies. A shot that leaves lights its kind's
    // muzzle flash at the muzzle (a level without that flash's pool fires without one).
    template <class P = Projectile>
    static P* TakeShot(const std::string& pool, const platform::Transform& muzzle,
                       const platform::GameObject& shooter) {
        platform::GameObject* taken = TakeShotObject(pool, muzzle);
        if (!taken) return nullptr;
        if (P* shot = taken->GetComponent<P>()) {
            FlashAt(shot->Data(), muzzle);
            return shot;
        }
        ReturnWrongShot(pool, *taken, shooter);
        return nullptr;
    }

    const ProjectileData* projectileData = nullptr;
    platform::MeshRenderer* mesh = nullptr;  // hidden while the shot waits in its pool

    // The shot exploded (hit or landed) and dealt its damage; it is still out of its pool.
    platform::Event<Projectile*> OnProjectileCollided;

    // The caller took the object from pool `poolName` and placed it at the muzzle already.
    void SetupProjectile(const platform::Vector3& target, EntityType targetType,
                         const std::string& poolName, int damagePoints);
    // A pause holds every shot in flight where it is, harmless, and it flies on from there
    // when the pause ends: its flight reads the pause each frame.
    void SetPause(bool isPaused) override;

    bool IsFlying() const { return flying; }
    EntityType TargetType() const { return targetType; }
    const platform::Vector3& TargetPoint() const { return target; }
    const std::string& PoolName() const { return poolName; }
    int DamagePoints() const { return damagePoints; }
    float Progress() const { return _progress; }
    const ProjectileData& Data() const;

    void ReserveRoutines() override;
    void Awake() override;
    void Start() override;
    void OnPoolObjectMade() override;
    void OnTriggerEnter(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("projectileData", &Projectile::projectileData).Required();
        f.Field("mesh", &Projectile::mesh).Required();
    }

protected:
    // The hit sound from the shot's place, on a pooled player that outlives the shot (nothing
    // when the shot carries no sounds).
    void PlayHitSound();
    virtual void HitTarget(IDamageable& enemy);
    virtual void HitGround();
    // Runs from SetupProjectile up to its first wait, so a path of length 0 ends at once.
    virtual platform::Routine Flight();
    // The explosion: every flight that no pause cuts short ends here, back in the pool.
    void DoSplashDamage();
    void GetHitPaticle();
    bool IsPaused() const;
    // Turns to look along `direction` with the current forward as the up hint. On a straight
    // path the two are parallel, where any roll will do, so the world's up is taken instead.
    void FaceAlong(const platform::Vector3& direction);

    platform::TrailRenderer* trailRenderer = nullptr;
    platform::Rigidbody* rb = nullptr;
    PauseManager* pauseManager = nullptr;

    EntityType targetType = EntityType::Enemy;
    platform::Vector3 _startPosition{0, 0, 0};
    platform::Vector3 target{0, 0, 0};
    std::string poolName;
    float _stepScale = 0;  // share of the path per second
    float _progress = 0;   // 0..1 along the path
    int damagePoints = 0;
    bool flying = false;

private:
    static platform::GameObject* TakeShotObject(const std::string& pool,
                                                const platform::Transform& muzzle);
    static void FlashAt(const ProjectileData& data, const platform::Transform& muzzle);
    static void ReturnWrongShot(const std::string& pool, platform::GameObject& taken,
                                const platform::GameObject& shooter);

    void ReturnToPool();
    std::vector<platform::Collider*> splashHits;
    AudioManager* audioManager = nullptr;
};

}  // namespace game
