/*
 * Keeps the list of opposing combatants inside a bot's sphere. Awake takes the side and radius
 * from the bot above it, and the trigger calls then add and remove whoever OpposingEntity accepts.
 * ForgetDead takes a dead combatant out without waiting for an exit.
 */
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
    targets.Clear();
}

void TriggerArea::ForgetDead(BaseEntity& dead) {
    platform::GameObject* o = dead.gameObject();
    if (!o) return;
    // Walks the colliders on the dead unit's own object, which are the ones OpposingEntity could
    // have listed it by.
    for (const auto& component : o->Components()) {
        auto* solid = dynamic_cast<platform::Collider*>(component.get());
        if (!solid) continue;
        for (platform::Collider* trigger : solid->InsideOf())
            if (auto* area = trigger->gameObject()->GetComponent<TriggerArea>())
                area->targets.Remove(&dead);
    }
}

BaseEntity* TriggerArea::OpposingEntity(platform::Collider& other) const {
    platform::GameObject* o = other.gameObject();
    IDamageable* damageable = o->GetComponent<IDamageable>();
    if (!damageable || damageable->entityType() == type) return nullptr;
    // Null for something damageable that has no BaseEntity on its object, as a Tower may be, so it
    // is not listed.
    return o->GetComponent<BaseEntity>();
}

void TriggerArea::OnTriggerEnter(platform::Collider& other) {
    BaseEntity* e = OpposingEntity(other);
    if (!e) return;
    targets.Add(e);
}

void TriggerArea::OnTriggerExit(platform::Collider& other) {
    if (BaseEntity* e = OpposingEntity(other)) targets.Remove(e);
}

platform::Vector3 TriggerArea::NearestEnemyPos() const {
    // Distance is measured from this object. The zero vector could also be a real position, so
    // callers should check IsHasTarget first.
    BaseEntity* nearest = targets.NearestByAim(transform()->position());
    return nearest ? nearest->Target()->transform().position() : platform::Vector3(0, 0, 0);
}

}  // namespace game
