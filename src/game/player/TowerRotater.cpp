/*
 * Keeps a list of enemy bots fed by trigger entries, exits and deaths, and each frame fits the
 * range ring, turns the turret and places or hides the marker. Entry subscribes to the bot's death
 * and lists it; exit and death share one removal that undoes both. Turning and marker placement go
 * by the bots' own positions, while NearestEnemyPos, which the guns aim by, goes by their aim
 * points.
 */
#include "game/player/TowerRotater.h"

#include "game/player/GunHandler.h"
#include "game/player/TankWeaponData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/player/TargetTracker.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace game {

const PlayerData& TowerRotater::Data() const {
    return *playerData;
}

void TowerRotater::Awake() {
    sphereCollider = GetComponent<platform::SphereCollider>();
    float r = Data().triggerRadius;
    if (sphereCollider) sphereCollider->SetRadius(r * kDetectionFactor);
    // Fetched before the ring is fitted, since without guns the ring falls back to the radius of a
    // default TankWeaponData, 28.
    guns = GetComponent<GunHandler>();
    FitAttackRing();
}

void TowerRotater::FitAttackRing() {
    // Flat: scaling its height would stand the ring up into a wall round the view.
    const float range = guns ? guns->Range() : TankWeaponData{}.attackRadius;
    // ringRange starts at -1, so the first real range is applied; later frames rescale only on a
    // change.
    if (range == ringRange) return;
    ringRange = range;
    attackRadius->SetLocalScale({range, 1, range});
}

void TowerRotater::Start() {
    targetTracker = TargetTracker::Instance();
}

void TowerRotater::OnDestroy() {
    for (BaseBotAI* bot : targets)
        bot->OnBotDied.Unsubscribe(this, &TowerRotater::RemoveEnemyFromList);
    targets.Clear();
}

BaseBotAI* TowerRotater::EnemyBot(platform::Collider& other) const {
    BaseBotAI* bot = other.gameObject()->GetComponent<BaseBotAI>();
    return bot && bot->entityType() == EntityType::Enemy ? bot : nullptr;
}

void TowerRotater::OnTriggerEnter(platform::Collider& other) {
    BaseBotAI* bot = EnemyBot(other);
    if (!bot) return;
    // No test for a bot listed already: each entry is one listing, each exit removes one.
    bot->OnBotDied.Subscribe(this, &TowerRotater::RemoveEnemyFromList);
    targets.Add(bot);
}

void TowerRotater::OnTriggerExit(platform::Collider& other) {
    if (BaseBotAI* bot = EnemyBot(other)) RemoveEnemyFromList(bot);
}

void TowerRotater::RemoveEnemyFromList(BaseBotAI* bot) {
    bot->OnBotDied.Unsubscribe(this, &TowerRotater::RemoveEnemyFromList);
    targets.Remove(bot);
}

BaseBotAI* TowerRotater::NearestByPosition() const {
    return targets.Nearest(transform()->position());
}

platform::Vector3 TowerRotater::NearestEnemyPos() const {
    platform::Vector3 origin = transform()->position();
    BaseBotAI* nearest = targets.NearestByAim(origin);
    return nearest ? nearest->Target()->transform().position() : origin;
}

void TowerRotater::RotateTower() {
    platform::Transform& t = *transform();
    platform::Vector3 aim;
    if (BaseBotAI* nearest = NearestByPosition())
        aim = nearest->transform()->position();
    else
        aim = bodyRotation->position();
    direction = aim - t.position();
    // The wanted rotation has no pitch or roll, whatever the target's height.
    targetRotation = platform::EulerToQuaternion({0, platform::YawTowards(t.position(), aim), 0});
    // The step is the frame's share of the speed: 90 over a frame of 0.02 s gives 1.8.
    turn.Set(t, platform::TurnTowards(t.rotation(), targetRotation,
                                      Data().towerRotationSpeed * platform::Time::deltaTime()));
}

void TowerRotater::Update() {
    // A new tier's gun may reach farther.
    FitAttackRing();
    // Runs before the empty check, so that the turret also swings back to the hull's front when
    // nothing is listed.
    RotateTower();
    if (targets.empty()) {
        if (targetTracker) targetTracker->DisableTargetTracker();
        return;
    }
    float d = platform::Distance(transform()->position(), NearestEnemyPos());
    // An enemy at exactly 30 units still gets the marker.
    if (d > kMarkerDistance) {
        if (targetTracker) targetTracker->DisableTargetTracker();
        return;
    }
    // Relies on the list not being empty, which the return above ensures. An agent radius of 0.5
    // gives a marker scale of 0.75; a bot without an agent gives 0.
    BaseBotAI* nearest = NearestByPosition();
    float radius = nearest->Agent() ? nearest->Agent()->radius : 0;
    if (targetTracker)
        targetTracker->SetTarget(nearest->transform()->position(), radius * kMarkerSizeFactor);
}

}  // namespace game
