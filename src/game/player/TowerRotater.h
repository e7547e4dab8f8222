#pragma once

#include <vector>

#include "game/combat/SteadyRotation.h"
#include "game/combat/TargetList.h"

#include "game/player/PlayerData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {
class SphereCollider;
class Transform;
}  // namespace platform

namespace game {

class BaseBotAI;
class GunHandler;
class TargetTracker;

// The turret: lists the enemy bots inside its sphere in order of entry, turns about the
// vertical towards the nearest (or back to the hull's front) and puts the marker under it.
// Listens each enemy in its sensing sphere's OnBotDied, while it is there.
class TowerRotater : public platform::Behaviour {
public:
    static constexpr float kDetectionFactor = 3;      // sphere radius per triggerRadius
    static constexpr float kMarkerDistance = 30;      // units; farther enemies get no marker
    static constexpr float kMarkerSizeFactor = 1.5f;  // marker scale per agent radius

    const PlayerData* playerData = nullptr;
    platform::Transform* bodyRotation = nullptr;  // aimed at while nothing is listed
    // The flat ring on the ground (a model of radius 1), drawn at the guns' range.
    platform::Transform* attackRadius = nullptr;

    const platform::PooledVector<BaseBotAI*>& Targets() const { return targets.Items(); }
    // The aim point of the listed bot whose aim point is nearest; ties go to the earlier
    // entry. Only meaningful while something is listed (the turret's position otherwise).
    platform::Vector3 NearestEnemyPos() const;
    const platform::Quaternion& TargetRotation() const { return targetRotation; }
    const platform::Vector3& Direction() const { return direction; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("playerData", &TowerRotater::playerData).Required();
        f.Field("bodyRotation", &TowerRotater::bodyRotation).Required();
        f.Field("attackRadius", &TowerRotater::attackRadius).Required();
    }

private:
    void FitAttackRing();
    GunHandler* guns = nullptr;
    float ringRange = -1;

    const PlayerData& Data() const;
    void RotateTower();
    void RemoveEnemyFromList(BaseBotAI* bot);
    BaseBotAI* EnemyBot(platform::Collider& other) const;
    // The listed bot whose own position is nearest the turret; ties go to the earlier entry.
    BaseBotAI* NearestByPosition() const;

    TargetList<BaseBotAI> targets;
    platform::SphereCollider* sphereCollider = nullptr;
    TargetTracker* targetTracker = nullptr;
    platform::Quaternion targetRotation{1, 0, 0, 0};
    platform::Vector3 direction{0, 0, 0};
    SteadyRotation turn;
};

}  // namespace game
