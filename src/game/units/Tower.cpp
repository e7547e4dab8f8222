/*
 * Holds a tower together until its health runs out, then breaks it once. Awake freezes the pieces
 * and turns their mesh colliders off; Die reverses both and disables the single box. GetDamage and
 * GetSmash both end in Die, and the broken flag stops either from acting afterwards.
 */
#include "game/units/Tower.h"

#include "game/hud/DamageNumbers.h"

#include "game/flow/GameStatistic.h"
#include "game/units/BaseBotAI.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Tower::Awake() {
    boxCollider = GetComponent<platform::BoxCollider>();
    healthPoint = towerData ? towerData->healthPoints : 0;
    for (platform::Rigidbody* rb : rbs)
        if (rb) rb->SetKinematic(true);
    for (platform::MeshCollider* m : meshes)
        if (m) m->SetEnabled(false);
}

void Tower::GetDamage(int damagePoints) {
    if (broken) return;
    // Health may go below zero: a hit of 50 on 30 points leaves -20, shows 50 and breaks the
    // tower.
    healthPoint -= damagePoints;
    if (DamageNumbers* numbers = DamageNumbers::Instance())
        numbers->Show(gameObject(), damagePoints);
    if (healthPoint <= 0) Die();
}

void Tower::GetSmash() {
    if (broken) return;
    healthPoint = 0;
    Die();
}

void Tower::Die() {
    // A broken tower can be struck no more: its box is gone, so this runs once.
    broken = true;
    for (platform::Rigidbody* rb : rbs)
        if (rb) rb->SetKinematic(false);
    for (platform::MeshCollider* m : meshes)
        if (m) m->SetEnabled(true);
    if (boxCollider) boxCollider->SetEnabled(false);
    if (bot) bot->GetDamage(1000);
    if (GameStatistic* stats = GameStatistic::Instance()) stats->AddToStatistic(DeadType::Tower);
}

}  // namespace game
