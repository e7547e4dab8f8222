/*
 * The attack animation drives the launcher: GetEnemyPosition fixes a point and lays the marker,
 * then Shoot sends the volley to that point even if the enemy has moved. Cooldown ends the round
 * and chooses between another attack and idling. The flag isHasTarget is held from marking until
 * cooldown ends or the unit dies.
 */
#include "game/units/MLRS.h"

#include "game/flow/PauseManager.h"
#include "game/units/BaseWeapon.h"
#include "game/units/RocketLauncher.h"
#include "game/units/TriggerArea.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

void MLRS::GetEnemyPosition() {
    // A call while a point is still held means the volley's round is over, so it leads to cooldown
    // as a missing target does.
    if (!triggerArea || !triggerArea->IsHasTarget() || isHasTarget) {
        StartRoutine(Cooldown());
        return;
    }
    platform::Log::Debug("Change Pos ");
    isHasTarget = true;
    lastEnemyPosition = triggerArea->NearestEnemyPos();
    attackCanvas->SetActive(true);
    // The marker stays where it was laid while the launcher moves or turns.
    attackCanvas->transform().SetParent(nullptr, true);
    attackCanvas->transform().SetPosition({lastEnemyPosition.x, 0.5f, lastEnemyPosition.z});
    // An offsetRadius of 25 gives a scale of 2.5.
    float r = Data().offsetRadius / 10.0f;
    attackArea->transform().SetLocalScale({r, r, r});
    if (weapon) weapon->SetAttackZone(attackCanvas);
}

void MLRS::Die() {
    VehicleUnit::Die();
    auto* launcher = dynamic_cast<RocketLauncher*>(weapon);
    const bool inFlight = launcher && launcher->ProjectileCount() > 0;
    if (!inFlight) attackCanvas->SetActive(false);
    isHasTarget = false;
}

void MLRS::ReserveRoutines() {
    VehicleUnit::ReserveRoutines();
    ReserveRoutine(Cooldown());
    ReserveRoutine(PlaySeconds(0));
}

void MLRS::Shoot() {
    // The point must be set before the base class fires, because RocketLauncher ignores the target
    // passed to its Shoot.
    if (weapon) weapon->SetTargetForRocket(lastEnemyPosition, Data().offsetRadius);
    VehicleUnit::Shoot();
}

platform::Routine MLRS::Cooldown() {
    ChangeState(CharacterStates::Cooldown);
    Play(IdleAnim());
    co_await PlaySeconds(Data().cooldownTime);
    isHasTarget = false;
    ChangeState(triggerArea && triggerArea->IsHasTarget() ? CharacterStates::Attack
                                                          : CharacterStates::Idle);
}

}  // namespace game
