/*
 * Drives a ground vehicle through its components: Awake caches them, OnEnable restores the look,
 * Shoot takes the nearest enemy position from the trigger area and fires the weapon set at it, and
 * Die shuts the body down and counts the loss. Each component is optional, and a missing one skips
 * just its own step.
 */
#include "game/units/VehicleUnit.h"

#include "game/effects/VehicleCrushController.h"
#include "game/effects/VehicleMatSwapper.h"
#include "game/flow/GameStatistic.h"
#include "game/units/TriggerArea.h"
#include "game/units/WeaponManager.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void VehicleUnit::OnEnable() {
    BaseRangeAI::OnEnable();
    if (!matSwapper) matSwapper = GetComponent<VehicleMatSwapper>();
    hitFlash = matSwapper;
    // Replaces the material Die() set, so a vehicle enabled again does not look wrecked.
    if (matSwapper) matSwapper->SetStandardMaterial();
}

void VehicleUnit::Awake() {
    BaseRangeAI::Awake();
    rb = GetComponent<platform::Rigidbody>();
    boxCollider = GetComponent<platform::BoxCollider>();
    weaponManager = GetComponent<WeaponManager>();
    matSwapper = GetComponent<VehicleMatSwapper>();
    hitFlash = matSwapper;
    crushController = GetComponent<VehicleCrushController>();
}

void VehicleUnit::Die() {
    BaseRangeAI::Die();
    if (rb) rb->SetKinematic(true);
    if (boxCollider) boxCollider->SetEnabled(false);
    if (matSwapper) matSwapper->SetDieMaterial();
    if (crushController) crushController->CrushVehicle();
    if (agent) agent->SetEnabled(false);
    if (GameStatistic* stats = GameStatistic::Instance()) stats->AddToStatistic(DeadType::Vehicle);
}

void VehicleUnit::FireThroughWeapons(const platform::Vector3& at, bool withSound) {
    // The target side is the opposite of this unit's own type; pool and damage come from its data.
    if (weaponManager)
        weaponManager->Shooting(OtherSide(type), Data().projectilePoolName, at,
                                Data().damagePoints);
    if (withSound) PlaySound(Data().shootSound);
}

void VehicleUnit::Shoot() {
    if (!triggerArea || !triggerArea->IsHasTarget()) return;
    FireThroughWeapons(triggerArea->NearestEnemyPos(), true);
}

}  // namespace game
