#pragma once

#include "game/combat/BaseEntity.h"
#include "game/combat/CharacterStates.h"
#include "game/player/PlayerData.h"
#include "game/upgrades/PlayerStats.h"
#include "platform/animation/Animator.h"

namespace game {

class BonusLifeDisplay;
class MeshHandler;
class UpgradePanel;

class AnimationController;
class GameStateHandler;
class HealthBar;

// The player's tank as a combatant: health and speed from the saved stats, damage, death
// (the level's Lose request) and healing.
// Listens while enabled, the bonus life's GetLifeBonus and the upgrade panel's OnHpChanged and
// OnSpeedChanged.
class PlayerController : public BaseEntity {
public:
    static constexpr const char* STATS_FILE = "Player_Stats.json";

    // The tank of the loaded scene, set when it is created.
    static PlayerController* Instance() {
        return platform::Engine::CurrentService<PlayerController>();
    }

    const PlayerData* playerData = nullptr;
    platform::Animator* animator = nullptr;

    const PlayerData& Data() const;
    CharacterStates State() const override { return state; }
    const PlayerStats& Stats() const { return playerStats; }
    float MovementSpeed() const { return movementSpeed; }
    int HealthPoints() const { return healthPoints; }
    // The share of every gun's damage that the tank's shots carry, in percent.
    int DamagePoint() const { return damagePoint; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    ~PlayerController() override;

    void GetDamage(int damagePoints) override;
    void Heal();
    void ChangeState(CharacterStates newState, int animName);
    // The upgrade model's announcements: a health upgrade also refills the tank.
    void OnHpChanged(int point);
    void OnSpeedChanged(float point);
    void OnDamageChanged(int point);

    template <class F>
    static void Reflect(F& f) {
        BaseEntity::Reflect(f);
        f.Field("playerData", &PlayerController::playerData).Required();
        f.Field("animator", &PlayerController::animator).Required();
        f.Field("heavyHitDamage", &PlayerController::heavyHitDamage);
        f.Field("heavyHitShake", &PlayerController::heavyHitShake);
    }

    // A hit of at least this much shakes the camera by heavyHitShake world units.
    int heavyHitDamage = 10;
    float heavyHitShake = 0.3f;

private:
    bool LoadStats();

    platform::SubsystemSeat<PlayerController> seat;
    CharacterStates state = CharacterStates::Idle;
    PlayerStats playerStats;
    int healthPoints = 0;
    float movementSpeed = 0;
    int damagePoint = PlayerStats::kBaseDamage;
    AnimationController* animationController = nullptr;
    GameStateHandler* stateHandler = nullptr;
    BonusLifeDisplay* bonusLife = nullptr;
    MeshHandler* meshHandler = nullptr;
    UpgradePanel* upgradePanel = nullptr;
    HealthBar* healthBar = nullptr;
};

}  // namespace game
