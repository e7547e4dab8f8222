/*
 * Keeps the tank's health, speed and damage share, and carries it through death and revival. Awake
 * fills health and speed from the saved stats or, failing that, the defaults; OnEnable then takes
 * the damage share from the upgrade panel, whose events later replace each value. Damage that uses
 * up the health sets the Die state, which ChangeState will not leave, so Heal writes the state
 * itself. The health bar is found in Start; health changes before that reach only the stored
 * number.
 */
#include "game/player/PlayerController.h"

#include "game/camera/CameraShake.h"

#include <algorithm>

#include "game/effects/AnimationController.h"
#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Saver.h"
#include "game/hud/Bars.h"
#include "game/player/MeshHandler.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/animation/Animator.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace game {

const PlayerData& PlayerController::Data() const {
    return *playerData;
}

PlayerController::~PlayerController() {}

// Reads into a local first, so a failed load or out-of-range values leave playerStats as it was.
bool PlayerController::LoadStats() {
    PlayerStats loaded;
    if (!Saver::LoadInto(STATS_FILE, loaded)) return false;
    if (!loaded.InRange()) {
        platform::Log::Warning(std::string("PlayerController: ") + STATS_FILE +
                               " holds values out of range; using the tank's defaults");
        return false;
    }
    playerStats = loaded;
    return true;
}

void PlayerController::Awake() {
    seat.Take(this);
    ClaimPlayer();
    animationController = GetComponent<AnimationController>();
    meshHandler = GetComponent<MeshHandler>();
    if (LoadStats()) {
        healthPoints = playerStats.healthPoint;
        movementSpeed = playerStats.speedPoint;
        platform::Log::Debug(platform::Format("Tank speed {0}", movementSpeed));
    } else {
        healthPoints = Data().healthPoint;
        movementSpeed = Data().movementSpeed;
    }
}

void PlayerController::OnEnable() {
    bonusLife = BonusLifeDisplay::Instance();
    if (bonusLife) bonusLife->GetLifeBonus.Subscribe(this, &PlayerController::Heal);
    upgradePanel = UpgradePanel::Instance();
    if (upgradePanel) {
        upgradePanel->OnHpChanged.Subscribe(this, &PlayerController::OnHpChanged);
        upgradePanel->OnSpeedChanged.Subscribe(this, &PlayerController::OnSpeedChanged);
        upgradePanel->OnDamageChanged.Subscribe(this, &PlayerController::OnDamageChanged);
        // Copied at once, so the share is right before the first OnDamageChanged; with no panel it
        // keeps its earlier value, at first kBaseDamage.
        damagePoint = upgradePanel->playerStats.damagePoint;
    }
}

void PlayerController::OnDisable() {
    // Uses the pointers kept by OnEnable, so the events left are the very ones joined.
    if (bonusLife) bonusLife->GetLifeBonus.Unsubscribe(this, &PlayerController::Heal);
    bonusLife = nullptr;
    if (upgradePanel) {
        upgradePanel->OnHpChanged.Unsubscribe(this, &PlayerController::OnHpChanged);
        upgradePanel->OnSpeedChanged.Unsubscribe(this, &PlayerController::OnSpeedChanged);
        upgradePanel->OnDamageChanged.Unsubscribe(this, &PlayerController::OnDamageChanged);
    }
    upgradePanel = nullptr;
}

void PlayerController::Start() {
    stateHandler = GameStateHandler::Instance();
    state = CharacterStates::Idle;
    healthBar = HealthBar::Instance();
    if (healthBar) healthBar->SetMaxValue(healthPoints, healthPoints);
}

void PlayerController::OnHpChanged(int point) {
    healthPoints = point;
    if (healthBar) healthBar->SetMaxValue(healthPoints, healthPoints);
}

void PlayerController::OnSpeedChanged(float point) {
    movementSpeed = point;
}

void PlayerController::OnDamageChanged(int point) {
    damagePoint = point;
}

void PlayerController::ChangeState(CharacterStates newState, int animName) {
    // PlayerMover asks for Idle or Move every frame; without this guard it would overwrite Die and
    // GunHandler would fire again.
    if (state == CharacterStates::Die) return;
    state = newState;
    if (animationController) animationController->SetAnimation(animName, 0.25f, 0);
}

void PlayerController::GetDamage(int damagePoints) {
    // Health at 0 or below takes no further damage, so one death makes one Lose request. With 5
    // health, a hit of 8 leaves -3: the bar gets 0 and the death branch runs.
    if (healthPoints <= 0) return;
    healthPoints -= damagePoints;
    if (damagePoints >= heavyHitDamage) CameraShake::Kick(heavyHitShake, 0.25f);
    // An overkill leaves the health below 0; the bar shows an empty tank.
    if (healthBar) healthBar->SetCurrentValue(std::max(healthPoints, 0));
    if (healthPoints <= 0) {
        if (meshHandler) meshHandler->ChangeTankMaterial(false);
        state = CharacterStates::Die;
        if (stateHandler) stateHandler->Lose(LoseReason::TankDestroyed);
        animator->SetEnabled(false);
    }
}

void PlayerController::Heal() {
    // The file is read afresh, which also refreshes playerStats; movementSpeed is left alone.
    healthPoints = LoadStats() ? playerStats.healthPoint : Data().healthPoint;
    if (meshHandler) meshHandler->ChangeTankMaterial(true);
    if (healthBar) healthBar->SetCurrentValue(healthPoints);
    // The animator was switched off at death: the hull sways again.
    animator->SetEnabled(true);
    state = CharacterStates::Idle;
    if (stateHandler) stateHandler->ChangeState(GameState::Game);
}

}  // namespace game
