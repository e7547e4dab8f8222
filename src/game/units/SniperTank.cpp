/*
 * Idle starts Aim once the trigger area has a target; Aim tracks it, freezes, fires and starts
 * Cooldown, which returns the tank to Idle. The routines share targetPos, which Aim writes and
 * Shoot reads.
 */
#include "game/units/SniperTank.h"

#include "game/flow/PauseManager.h"
#include "game/units/ShootPoint.h"
#include "game/units/TriggerArea.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/LineRenderer.h"

namespace game {

void SniperTank::SetLine(bool on) {
    lineRenderer->SetEnabled(on);
}

void SniperTank::ReserveRoutines() {
    VehicleUnit::ReserveRoutines();
    ReserveRoutine(Aim());
    ReserveRoutine(Cooldown());
    ReserveRoutine(PlaySeconds(0));
}

void SniperTank::Awake() {
    VehicleUnit::Awake();
    SetLine(false);
}

void SniperTank::Idle() {
    Play(IdleAnim());
    if (agent) {
        // Making its own position the destination drops the old path, so the tank stands still to
        // aim.
        agent->SetDestination(transform()->position());
        agent->isStopped = true;
    }
    if (triggerArea && triggerArea->IsHasTarget()) {
        ChangeState(CharacterStates::AimOnTarget);
        StartRoutine(Aim());
    }
}

platform::Routine SniperTank::Aim() {
    // Aim, freeze and cooldown are timed in play: a pause neither shortens nor skips them.
    const double start = PauseManager::PlayNow();
    const float aimTime = Data().aimTime;
    SetLine(true);
    for (;;) {
        // Losing the target at any moment of aiming abandons the shot, and the next aim starts its
        // time from zero.
        if (currentState == CharacterStates::Die || !triggerArea || !triggerArea->IsHasTarget()) {
            ChangeState(CharacterStates::Idle);
            SetLine(false);
            co_return;
        }
        if (PauseManager::Paused()) {
            co_await platform::NextFrame{};
            continue;
        }
        TurnToTarget();
        // This is refreshed each unpaused frame until aiming ends and then left alone, so a target
        // that moves during the freeze can escape the shot.
        targetPos = triggerArea->NearestEnemyPos();
        lineRenderer->positions = {shootPoint->transform()->position(), targetPos};
        // The small tolerance keeps rounding from costing an extra frame: with start 10 and
        // aimTime 2, aiming ends on the first frame at 12.
        if (PauseManager::PlayNow() + 1e-9 >= start + aimTime) break;
        co_await platform::NextFrame{};
    }
    co_await PlaySeconds(Data().freezeTime);
    SetLine(false);
    // The tank may have been destroyed during the freeze, and then it does not fire.
    if (currentState != CharacterStates::Die) Shoot();
    ChangeState(CharacterStates::Cooldown);
    StartRoutine(Cooldown());
}

void SniperTank::Shoot() {
    FireThroughWeapons(targetPos, false);
}

platform::Routine SniperTank::Cooldown() {
    co_await PlaySeconds(Data().cooldownTime);
    ChangeState(CharacterStates::Idle);
}

}  // namespace game
