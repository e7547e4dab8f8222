#pragma once

#include <limits>
#include <vector>

#include "game/combat/BaseEntity.h"
#include "game/combat/CharacterStates.h"
#include "game/combat/SteadyRotation.h"
#include "game/units/BotData.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

#include <string>

namespace platform {
class NavMeshAgent;
class Rigidbody;
}  // namespace platform

namespace game {

class MaterialSwapper;

class AnimationController;
class AudioManager;
class BaseWeapon;
class BotStateProvider;
class StatsHandler;
class TriggerArea;

// Every soldier, vehicle, helicopter, rocket launcher and sniper tank: idles until an opposing
// combatant enters its sensing sphere, turns to the nearest and attacks, walks to its
// destination when sent, dies once and drops loot. Nothing leaves Die.
//
// A pause holds the bot where it stands: its agent stops, its animator (which fires its shots)
// stands still, and when the pause ends it goes on with what it was doing, a walk to its
// parking place or an attack included. A state asked for while paused is taken up at the end.
// Listens while enabled, its stats handler's StatsChanged.
class BaseBotAI : public BaseEntity {
public:
    const BotData* botData = nullptr;
    platform::GameObject* rotateTransform = nullptr;  // the part that turns to the target
    platform::GameObject* mesh = nullptr;             // the visible model
    // Renderers drawn outside `mesh` (a turret, its gun, a rotor, a tail) that hide and show
    // with it. Only their drawing switches: their objects stay on, so a hidden bot's weapon
    // still aims and fires.
    std::vector<platform::MeshRenderer*> hiddenParts;

    platform::Event<BaseBotAI*> OnBotDied;

    CharacterStates States() const { return currentState; }
    const BotData& Data() const;
    platform::NavMeshAgent* Agent() const { return agent; }
    TriggerArea* Area() const { return triggerArea; }
    float HealthPoints() const { return healthPoints; }
    const platform::Vector3& Destination() const { return target; }

    static int IdleAnim();
    static int MoveAnim();
    static int ShootAnim();

    void ChangeState(CharacterStates newState);
    void ChangeDestinationTarget(const platform::Vector3& targetPosition) {
        target = targetPosition;
    }
    void SetMesh(bool flag);
    // Speed and health: an allied bot tied to a barrack takes its barrack's stats, every other
    // bot its data asset's.
    void LoadStats();
    // A pooled bot taken again: back from Die to Idle with its body whole. Its stats follow
    // from LoadStats.
    virtual void Revive();
    // The pool a pooled bot returns to after its death; empty for bots placed in the scene.
    std::string homePool;
    StatsHandler* Stats() const { return statsHandler; }

    // Every kind takes damage here: the hit flash of `hitFlash` (when the kind has one), then,
    // at 0 or below, OnLethalHit, the Die state and Die.
    void GetDamage(int damagePoints) override;
    void SetPause(bool isPaused) override;
    void ReserveRoutines() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    virtual void Idle();
    virtual void Attack();
    virtual platform::Routine Cooldown();
    virtual void Win();
    virtual void Die();
    // Called by the attack animation at each firing moment.
    virtual void Shoot();

    template <class F>
    static void Reflect(F& f) {
        BaseEntity::Reflect(f);
        f.Field("botData", &BaseBotAI::botData);
        f.Field("rotateTransform", &BaseBotAI::rotateTransform);
        f.Field("mesh", &BaseBotAI::mesh);
        f.Field("hiddenParts", &BaseBotAI::hiddenParts);
    }

protected:
    // What a kind does the moment a hit kills it, before the Die state (a soldier goes limp).
    virtual void OnLethalHit() {}
    MaterialSwapper* hitFlash = nullptr;  // set by kinds that flash when hit
    void Play(int anim);
    void MoveStep();
    void TurnToTarget();
    platform::Routine DropLoot();
    void DropOneLoot();
    // Set by a kind whose death switches the object off in the same call (a soldier run over):
    // Die then drops every loot at once and plays the death sound apart from the body.
    bool vanishing = false;

    CharacterStates currentState = CharacterStates::Idle;
    // What a pause interrupted, given back when it ends: the state (a change asked for while
    // paused lands here), whether the agent walked and whether the animator played.
    CharacterStates resumeState = CharacterStates::Idle;
    bool resumeWalking = false;
    bool resumeAnimating = false;
    platform::NavMeshAgent* agent = nullptr;
    TriggerArea* triggerArea = nullptr;
    BaseWeapon* weapon = nullptr;
    AudioManager* audioManager = nullptr;
    // Plays a named sound from the bot's place (nothing when the bot carries no sound player).
    void PlaySound(const std::string& name);
    AnimationController* animationController = nullptr;
    StatsHandler* statsHandler = nullptr;
    BotStateProvider* botStateProvider = nullptr;
    platform::Vector3 target{0, 0, 0};
    // The yaw last aimed at and its rotation, and the turn's writes (see TurnToTarget).
    float aimedYaw = std::numeric_limits<float>::quiet_NaN();
    platform::Quaternion aimedRotation{1, 0, 0, 0};
    SteadyRotation turn;
    float healthPoints = 0;
    float fullHealth = 0;  // health after the last LoadStats, for the bar over a hurt enemy
};

// The ranged refinement every unit kind derives from: attacks whatever its sphere holds and,
// for allied bots, walks on to the nearest enemy group when the sphere empties.
class BaseRangeAI : public BaseBotAI {
public:
    void Idle() override;
    void Attack() override;
    void Die() override;
};

}  // namespace game
