/*
 * Takes a soldier through hit, death and reuse. A normal death goes through Die, which makes the
 * body fall, starts the removal timer and counts the death; GetSmash adds a splatter and hides the
 * object at once. Revive undoes what Fall and OnLethalHit changed, so a reused soldier has its
 * ragdoll off, its capsule on and its standard material back.
 */
#include "game/units/StickmanUnit.h"

#include "game/effects/RagdollController.h"
#include "game/effects/StickmanMatSwapper.h"
#include "game/flow/GameStatistic.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void StickmanUnit::OnEnable() {
    BaseRangeAI::OnEnable();
    // Repeats Awake's lookup only while the pointer is null, so the material reset below doesn't
    // depend on Awake having run first.
    if (!matSwapper) matSwapper = GetComponent<StickmanMatSwapper>();
    hitFlash = matSwapper;
    if (matSwapper) matSwapper->SetStandardMaterial();
}

void StickmanUnit::ReserveRoutines() {
    BaseRangeAI::ReserveRoutines();
    ReserveRoutine(RemoveLater());
}

void StickmanUnit::Awake() {
    BaseRangeAI::Awake();
    matSwapper = GetComponent<StickmanMatSwapper>();
    hitFlash = matSwapper;
    capsuleCollider = GetComponent<platform::CapsuleCollider>();
    ragdollController = GetComponentInChildren<RagdollController>(true);
}

void StickmanUnit::OnLethalHit() {
    if (ragdollController) ragdollController->ActivateRagdoll(true);
}

void StickmanUnit::Fall() {
    BaseRangeAI::Die();
    if (capsuleCollider) capsuleCollider->SetEnabled(false);
    if (matSwapper) matSwapper->SetDieMaterial();
}

void StickmanUnit::Die() {
    Fall();
    StartRoutine(RemoveLater());
    if (GameStatistic* stats = GameStatistic::Instance()) stats->AddToStatistic(DeadType::Stickman);
}

platform::Routine StickmanUnit::RemoveLater() {
    co_await platform::Seconds{3.0f};
    // The ragdoll's main body can end up away from the unit's own transform, so the puff appears
    // where the body lies.
    platform::Vector3 at = transform()->position();
    if (ragdollController && ragdollController->mainRb)
        at = ragdollController->mainRb->transform()->position();
    platform::Engine* e = platform::Engine::Current();
    e->TakeFromPool("Death Poof", at);
    // A pooled soldier goes home for its next production; a placed one just disappears.
    if (homePool.empty() || !e->ReleaseToPool(homePool, gameObject()))
        gameObject()->SetActive(false);
}

void StickmanUnit::Revive() {
    BaseRangeAI::Revive();
    if (ragdollController) ragdollController->ActivateRagdoll(false);
    if (capsuleCollider) capsuleCollider->SetEnabled(true);
    if (matSwapper) matSwapper->SetStandardMaterial();
}

void StickmanUnit::GetSmash() {
    // Running over a corpse does nothing, so it is neither counted nor splattered twice.
    if (currentState == CharacterStates::Die) return;
    ChangeState(CharacterStates::Die);
    vanishing = true;
    Die();
    platform::Engine::Current()->TakeFromPool("Blood Splatter", transform()->position());
    gameObject()->SetActive(false);
}

void StickmanUnit::PushFromExplosion(platform::GameObject* explosionPosition) {
    if (!ragdollController || !ragdollController->mainRb || !explosionPosition) return;
    // An offset of (2, 0, 0) gives a velocity of (20, 45, 0); with no offset the body goes
    // straight up.
    platform::Vector3 offset = transform()->position() - explosionPosition->transform().position();
    platform::Vector3 v = platform::kUp * 45.0f;
    if (glm::length(offset) > 0) v += offset * 10.0f;
    ragdollController->mainRb->SetVelocity(v);
}

}  // namespace game
