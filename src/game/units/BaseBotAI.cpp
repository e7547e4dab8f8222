/*
 * Runs a bot as a state machine: Update dispatches on currentState, and the state methods steer
 * the agent, aim, play animations and choose the next state through ChangeState. Awake caches the
 * components that Start and LoadStats then rely on. LoadStats fills the health that GetDamage
 * takes away, and a lethal hit leads into Die. BaseRangeAI adds the switches between idling,
 * attacking and walking on to another enemy group, and announces the death to the army and other
 * listeners.
 */
#include "game/units/BaseBotAI.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/UnitBars.h"

#include <cmath>

#include "game/effects/AnimationController.h"
#include "game/effects/AudioManager.h"
#include "game/effects/MaterialSwapper.h"
#include "game/flow/PauseManager.h"
#include "game/units/BaseWeapon.h"
#include "game/units/BotStateProvider.h"
#include "game/units/StatsHandler.h"
#include "game/units/TriggerArea.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPools.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// The name is hashed once, at the first call, and the static keeps the result for all bots.
int BaseBotAI::IdleAnim() {
    static const int h = platform::Animator::StringToHash("Idle");
    return h;
}
int BaseBotAI::MoveAnim() {
    static const int h = platform::Animator::StringToHash("Move");
    return h;
}
int BaseBotAI::ShootAnim() {
    static const int h = platform::Animator::StringToHash("Shoot");
    return h;
}

// A bot without an asset reads one shared BotData holding the default values, so the code here
// uses Data() with no null check.
const BotData& BaseBotAI::Data() const {
    static const BotData defaults;
    return botData ? *botData : defaults;
}

// Die is final here; Revive gets out of it by writing currentState directly. During a pause the
// last state asked for wins, but Die passes at once, so a paused bot can still be killed.
void BaseBotAI::ChangeState(CharacterStates newState) {
    if (currentState == CharacterStates::Die) return;
    if (currentState == CharacterStates::Pause && newState != CharacterStates::Die) {
        resumeState = newState;
        return;
    }
    currentState = newState;
}

void BaseBotAI::SetMesh(bool flag) {
    if (mesh) mesh->SetActive(flag);
    for (platform::MeshRenderer* part : hiddenParts)
        if (part) part->SetEnabled(flag);
}

void BaseBotAI::ReserveRoutines() {
    ReserveRoutine(DropLoot());
}

void BaseBotAI::Awake() {
    agent = GetComponent<platform::NavMeshAgent>();
    animationController = GetComponent<AnimationController>();
    triggerArea = GetComponentInChildren<TriggerArea>(true);
    weapon = GetComponentInChildren<BaseWeapon>(true);
    audioManager = GetComponent<AudioManager>();
    statsHandler = GetComponent<StatsHandler>();
    // All its loot may lie out at once (coins wait to be collected): the pool holds it from now
    // on, so a fight never builds coins while it is delivering its hits.
    if (Data().lootCount > 0)
        if (platform::ObjectPools* pools = platform::Engine::Current()->PoolsWith(Data().loot))
            pools->Plan(Data().loot, Data().lootCount);
}

void BaseBotAI::OnEnable() {
    // Every barrack upgrade reloads speed and health (and so restores full health).
    if (statsHandler) statsHandler->StatsChanged.Subscribe(this, &BaseBotAI::LoadStats);
}

// The provider is null until Start or Revive finds it, so a bot disabled before then has no army
// to leave.
void BaseBotAI::OnDisable() {
    if (statsHandler) statsHandler->StatsChanged.Unsubscribe(this, &BaseBotAI::LoadStats);
    // Leaving the field, dead or not (back to the pool, a scene change), leaves the army too.
    if (botStateProvider && type == EntityType::Friend) botStateProvider->Forget(this);
}

void BaseBotAI::Start() {
    botStateProvider = BotStateProvider::Instance();
    if (animationController) animationController->SetFloat("attackSpeed", Data().attackSpeed);
    LoadStats();
    if (PauseManager* pm = PauseManager::Instance()) pm->Register(this);
}

// Health and full health are set together on both paths. A barrack range of 0 leaves the sensing
// radius as it was.
void BaseBotAI::LoadStats() {
    if (type == EntityType::Friend && statsHandler && statsHandler->HasUpgrader()) {
        const BarrackStats stats = statsHandler->Stats();
        if (agent) agent->speed = stats.speed;
        healthPoints = stats.health;
        fullHealth = healthPoints;
        // The barrack's range is how far its units sense, and so shoot.
        if (triggerArea && triggerArea->Sphere() && stats.range > 0)
            triggerArea->Sphere()->SetRadius(stats.range);
        // Returning here keeps the data asset from overwriting the barrack's values.
        return;
    }
    if (agent) agent->speed = Data().movementSpeed;
    healthPoints = Data().healthPoints;
    fullHealth = healthPoints;
}

// Health is not touched here: it is still at or below 0 from the last death, so LoadStats must run
// before the next hit or that hit kills at once.
void BaseBotAI::Revive() {
    currentState = CharacterStates::Idle;
    vanishing = false;
    resumeState = CharacterStates::Idle;
    turn.Reset();
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetEnabled(true);
    if (agent) {
        agent->SetEnabled(true);
        agent->isStopped = true;
    }
    if (!botStateProvider) botStateProvider = BotStateProvider::Instance();
}

void BaseBotAI::Play(int anim) {
    if (animationController) animationController->SetAnimation(anim, 0.25f, 0);
}

void BaseBotAI::Update() {
    switch (currentState) {
        case CharacterStates::Idle:
            Idle();
            break;
        case CharacterStates::Move:
            MoveStep();
            break;
        case CharacterStates::Attack:
            Attack();
            break;
        case CharacterStates::Win:
            Win();
            break;
        // States without a case, Pause and Die among them, do nothing per frame.
        default:
            break;
    }
}

void BaseBotAI::Idle() {
    Play(IdleAnim());
    if (agent) {
        // The bot's own position replaces the destination of the last walk.
        agent->SetDestination(transform()->position());
        agent->isStopped = true;
    }
}

void BaseBotAI::MoveStep() {
    Play(MoveAnim());
    if (agent) {
        agent->SetDestination(target);
        agent->isStopped = false;
    }
    // A target in the sphere wins over arriving. Arrival allows 0.15 units beyond the stopping
    // distance: with a stopping distance of 1 the bot idles from 1.15 units.
    float d = platform::Distance(transform()->position(), target);
    if (triggerArea && triggerArea->IsHasTarget())
        ChangeState(CharacterStates::Attack);
    else if (d <= (agent ? agent->stoppingDistance : 0) + 0.15f)
        ChangeState(CharacterStates::Idle);
}

void BaseBotAI::TurnToTarget() {
    if (!triggerArea || !triggerArea->IsHasTarget()) return;
    platform::Vector3 p = triggerArea->NearestEnemyPos();
    platform::Vector3 o = transform()->position();
    float yaw = platform::YawTowards(o, p) + Data().rotationOffset;
    platform::Transform& rt = rotateTransform ? rotateTransform->transform() : *transform();
    // NaN never equals, so a first aim (and a NaN one) is always worked out.
    if (!(yaw == aimedYaw)) {
        aimedYaw = yaw;
        aimedRotation = platform::EulerToQuaternion({0, yaw, 0});
    }
    // The step grows with frame time, about 0.17 at 60 frames a second, so the turn does not
    // depend on the frame rate alone.
    turn.Set(rt, platform::TurnTowards(rt.rotation(), aimedRotation,
                                       platform::Engine::Current()->deltaTime() * 10.0f));
}

void BaseBotAI::Attack() {
    Play(ShootAnim());
    TurnToTarget();
    if (agent) agent->isStopped = true;
}

void BaseBotAI::Win() {
    if (agent) agent->isStopped = true;
}

platform::Routine BaseBotAI::Cooldown() {
    co_await platform::NextFrame{};
}

// The target is checked again because the sphere may have emptied since the animation began.
// Without a weapon only the sound plays.
void BaseBotAI::Shoot() {
    if (!triggerArea || !triggerArea->IsHasTarget()) return;
    if (weapon)
        weapon->Shoot(OtherSide(type), Data().projectilePoolName, triggerArea->NearestEnemyPos(),
                      Data().damagePoints);
    PlaySound(Data().shootSound);
}

void BaseBotAI::PlaySound(const std::string& name) {
    if (audioManager) audioManager->PlayEffect(name);
}

// The Die check makes a death run once per life: further hits in the same frame change nothing.
// Health is not clamped, so a 40-point hit on 30 health is reported to the bars as -10.
void BaseBotAI::GetDamage(int damagePoints) {
    if (currentState == CharacterStates::Die) return;
    healthPoints -= static_cast<float>(damagePoints);
    if (hitFlash) hitFlash->GetHit();
    // Enemies show their health over them while they are being hit.
    if (type == EntityType::Enemy) {
        if (UnitBars* bars = UnitBars::Instance()) bars->Report(this, healthPoints, fullHealth);
        if (DamageNumbers* numbers = DamageNumbers::Instance())
            numbers->Show(gameObject(), damagePoints);
    }
    if (healthPoints <= 0) {
        OnLethalHit();
        // The state changes before Die runs, so a hit caused by the death itself returns at the
        // top of GetDamage.
        ChangeState(CharacterStates::Die);
        Die();
    }
}

void BaseBotAI::SetPause(bool isPaused) {
    if (currentState == CharacterStates::Die) return;
    // The same flag twice changes nothing: what the first pause kept stays kept.
    if (isPaused == (currentState == CharacterStates::Pause)) return;
    auto* animator = GetComponent<platform::Animator>();
    if (isPaused) {
        resumeState = currentState;
        currentState = CharacterStates::Pause;
        // Read before the next line stops the agent, or every bot would seem to have been
        // standing.
        resumeWalking = agent && !agent->isStopped;
        if (agent) agent->isStopped = true;
        // An animator that was already off is remembered as such and stays off after the pause.
        resumeAnimating = animator && animator->enabled();
        if (resumeAnimating) animator->SetEnabled(false);
        return;
    }
    // Written directly, since ChangeState would only store the state again while the bot is
    // paused.
    currentState = resumeState;
    if (agent && resumeWalking) agent->isStopped = false;
    if (animator && resumeAnimating) animator->SetEnabled(true);
}

void BaseBotAI::Die() {
    if (animationController) animationController->DisableAnimator();
    if (agent) agent->isStopped = true;
    if (vanishing) {
        // The body is switched off in this same call: nothing may wait on it. Its sound plays
        // on, apart from it, and its loot comes out all at once.
        if (audioManager) audioManager->PlayEffectDetached(Data().dieSound);
        for (int i = 0; i < Data().lootCount; ++i) DropOneLoot();
    } else {
        PlaySound(Data().dieSound);
        StartRoutine(DropLoot());
    }
    // A later barrack upgrade must not give a dead bot its health back. OnEnable subscribes again
    // when the bot returns.
    if (statsHandler) statsHandler->StatsChanged.Unsubscribe(this, &BaseBotAI::LoadStats);
}

void BaseBotAI::DropOneLoot() {
    platform::Engine* e = platform::Engine::Current();
    platform::GameObject* loot = e->TakeFromPool(Data().loot, transform()->position());
    // When the pool gives nothing, this piece of loot is skipped.
    if (!loot) return;
    platform::Random& r = e->random();
    int a = r.Range(-90, 91);
    int b = r.Range(-90, 91);
    int c = r.Range(-90, 91);
    loot->transform().SetLocalEulerAngles(
        {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)});
    if (auto* rb = loot->GetComponent<platform::Rigidbody>()) {
        rb->SyncPose();
        // The push follows the loot's own tilted up axis, so pieces scatter. Multiplying by mass
        // gives the same speed to light and heavy loot: at mass 2 the impulse is 10, and 10 / 2 is
        // 5 units per second.
        rb->AddForce(loot->transform().up() * 5.0f * rb->mass, platform::ForceMode::Impulse);
    }
}

// The wait follows each drop, so three pieces come 0.1 s apart, over about 0.2 s.
platform::Routine BaseBotAI::DropLoot() {
    for (int i = 0; i < Data().lootCount; ++i) {
        DropOneLoot();
        co_await platform::Seconds{0.1f};
    }
}

void BaseRangeAI::Idle() {
    // The base call stops the agent first, so the bot is already standing when it turns to Attack.
    BaseBotAI::Idle();
    if (triggerArea && triggerArea->IsHasTarget()) ChangeState(CharacterStates::Attack);
}

void BaseRangeAI::Attack() {
    BaseBotAI::Attack();
    if (triggerArea && triggerArea->IsHasTarget()) return;
    // CheckEnemyGroup is more than a query: with no living group it requests the win and idles the
    // attackers. It is therefore asked last, and only for an ally whose sphere is empty.
    if (type == EntityType::Friend && botStateProvider && botStateProvider->CheckEnemyGroup()) {
        // The army's next group, measured from its first attacker; a bot outside the army (one
        // parked that lost its target) measures from itself.
        platform::GameObject* group = botStateProvider->GetClosestEnemyGroup();
        if (!group) group = botStateProvider->GetClosestEnemyGroup(gameObject());
        if (group) {
            ChangeDestinationTarget(group->transform().position());
            ChangeState(CharacterStates::Move);
            return;
        }
    }
    ChangeState(CharacterStates::Idle);
}

void BaseRangeAI::Die() {
    BaseBotAI::Die();
    // The army drops the bot from its lists on this event, so listeners of OnEntityDied below find
    // it already gone from there.
    OnBotDied.Invoke(this);
    TriggerArea::ForgetDead(*this);
    OnEntityDied.Invoke(this);
}

}  // namespace game
