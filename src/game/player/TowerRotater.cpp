#include "game/player/TowerRotater.h"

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

namespace {
constexpr float kRad2Deg = 57.29578f;
}

const PlayerData& TowerRotater::Data() const {
    static const PlayerData defaults;
    return playerData ? *playerData : defaults;
}

void TowerRotater::Awake() {
    sphereCollider = GetComponent<platform::SphereCollider>();
    float r = Data().triggerRadius;
    if (sphereCollider) sphereCollider->SetRadius(r * kDetectionFactor);
    if (attackRadius) {
        float s = r * kAttackRingFactor;
        attackRadius->SetLocalScale({s, s, s});
    }
}

void TowerRotater::Start() {
    targetTracker = TargetTracker::Instance();
}

void TowerRotater::OnDestroy() {
    for (BaseBotAI* bot : targets)
        bot->OnBotDied.Unsubscribe(this, &TowerRotater::RemoveEnemyFromList);
    targets.clear();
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
    targets.push_back(bot);
}

void TowerRotater::OnTriggerExit(platform::Collider& other) {
    if (BaseBotAI* bot = EnemyBot(other)) RemoveEnemyFromList(bot);
}

void TowerRotater::RemoveEnemyFromList(BaseBotAI* bot) {
    bot->OnBotDied.Unsubscribe(this, &TowerRotater::RemoveEnemyFromList);
    auto it = std::find(targets.begin(), targets.end(), bot);
    if (it != targets.end()) targets.erase(it);
}

BaseBotAI* TowerRotater::NearestByPosition() const {
    platform::Vector3 origin = transform()->position();
    float best = std::numeric_limits<float>::infinity();
    BaseBotAI* nearest = nullptr;
    for (BaseBotAI* bot : targets) {
        float d = platform::Distance(bot->transform()->position(), origin);
        if (d < best) {
            best = d;
            nearest = bot;
        }
    }
    return nearest;
}

platform::Vector3 TowerRotater::NearestEnemyPos() const {
    platform::Vector3 origin = transform()->position();
    float best = std::numeric_limits<float>::infinity();
    platform::Vector3 result = origin;
    for (BaseBotAI* bot : targets) {
        platform::Vector3 p = bot->Target()->transform().position();
        float d = platform::Distance(p, origin);
        if (d < best) {
            best = d;
            result = p;
        }
    }
    return result;
}

void TowerRotater::RotateTower() {
    platform::Transform& t = *transform();
    platform::Vector3 aim;
    if (BaseBotAI* nearest = NearestByPosition())
        aim = nearest->transform()->position();
    else if (bodyRotation)
        aim = bodyRotation->position();
    else
        aim = t.position() + t.forward();
    direction = aim - t.position();
    float yaw = std::atan2(direction.x, direction.z) * kRad2Deg;
    targetRotation = platform::EulerToQuaternion({0, yaw, 0});
    float f = platform::Clamp01(Data().towerRotationSpeed * platform::Time::deltaTime());
    platform::Quaternion from = t.rotation();
    platform::Quaternion goal = targetRotation;
    // The short way round.
    if (glm::dot(from, goal) < 0) goal = -goal;
    t.SetRotation(glm::normalize(glm::lerp(from, goal, f)));
}

void TowerRotater::Update() {
    RotateTower();
    if (targets.empty()) {
        if (targetTracker) targetTracker->DisableTargetTracker();
        return;
    }
    float d = platform::Distance(transform()->position(), NearestEnemyPos());
    if (d > kMarkerDistance) {
        if (targetTracker) targetTracker->DisableTargetTracker();
        return;
    }
    BaseBotAI* nearest = NearestByPosition();
    float radius = nearest->Agent() ? nearest->Agent()->radius : 0;
    if (targetTracker)
        targetTracker->SetTarget(nearest->transform()->position(), radius * kMarkerSizeFactor);
}

}  // namespace game
