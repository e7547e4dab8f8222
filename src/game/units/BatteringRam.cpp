/*
 * Answers one trigger contact with two separate lookups on the touched object: a component that is
 * both bot and smashable, then a tower. Both must be on the Enemy side, and each match is smashed
 * with its own pulse.
 */
#include "game/units/BatteringRam.h"

#include "game/effects/Vibration.h"
#include "game/units/BaseBotAI.h"
#include "game/units/Tower.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

namespace {

// A soldier is the one kind of bot that can be smashed; vehicles are bots that cannot.
ISmashable* EnemySoldier(const platform::GameObject& o) {
    for (const auto& c : o.Components()) {
        // Both casts start from the same component, so a bot beside a separate smashable does not
        // count as a soldier.
        auto* bot = dynamic_cast<BaseBotAI*>(c.get());
        auto* smashable = dynamic_cast<ISmashable*>(c.get());
        if (bot && smashable && bot->entityType() == EntityType::Enemy) return smashable;
    }
    return nullptr;
}

}  // namespace

void BatteringRam::OnTriggerEnter(platform::Collider& other) {
    const platform::GameObject& o = *other.gameObject();
    if (ISmashable* soldier = EnemySoldier(o)) {
        soldier->GetSmash();
        Vibration::MadeVibration(platform::HapticType::LightImpact);
    }
    Tower* tower = o.GetComponent<Tower>();
    if (tower && tower->entityType() == EntityType::Enemy) {
        tower->GetSmash();
        Vibration::MadeVibration(platform::HapticType::LightImpact);
    }
}

}  // namespace game
