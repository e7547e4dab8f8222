#include "game/units/TriggerArea.h"

#include <algorithm>
#include <limits>

#include "game/units/BaseBotAI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace game {

void TriggerArea::Awake() {
    BaseBotAI* owner = GetComponentInParent<BaseBotAI>();
    if (owner) type = owner->entityType();
    sphereCollider = GetComponent<platform::SphereCollider>();
    if (sphereCollider && owner && owner->botData)
        sphereCollider->SetRadius(owner->botData->triggerDistance);
    if (!owner || !sphereCollider)
        platform::Log::Error("TriggerArea on '" + gameObject()->name +
                             "' needs a bot above it and a sphere");
}

void TriggerArea::OnDisable() {
    for (BaseEntity* e : targets)
        e->OnEntityDied.Unsubscribe(this, &TriggerArea::RemoveBotFromList);
    targets.clear();
}

BaseEntity* TriggerArea::OpposingEntity(platform::Collider& other) const {
    platform::GameObject* o = other.gameObject();
    IDamageable* damageable = o->GetComponent<IDamageable>();
    if (!damageable || damageable->entityType() == type) return nullptr;
    return o->GetComponent<BaseEntity>();
}

void TriggerArea::OnTriggerEnter(platform::Collider& other) {
    BaseEntity* e = OpposingEntity(other);
    if (!e) return;
    targets.push_back(e);
    e->OnEntityDied.Subscribe(this, &TriggerArea::RemoveBotFromList);
}

void TriggerArea::OnTriggerExit(platform::Collider& other) {
    if (BaseEntity* e = OpposingEntity(other)) RemoveBotFromList(e);
}

void TriggerArea::RemoveBotFromList(BaseEntity* baseBot) {
    auto it = std::find(targets.begin(), targets.end(), baseBot);
    if (it != targets.end()) targets.erase(it);
    baseBot->OnEntityDied.Unsubscribe(this, &TriggerArea::RemoveBotFromList);
}

platform::Vector3 TriggerArea::NearestEnemyPos() const {
    platform::Vector3 origin = transform()->position();
    float best = std::numeric_limits<float>::infinity();
    platform::Vector3 result{0, 0, 0};
    for (BaseEntity* e : targets) {
        platform::Vector3 p = e->Target()->transform().position();
        float d = platform::Distance(p, origin);
        if (d < best) {
            best = d;
            result = p;
        }
    }
    return result;
}

}  // namespace game
