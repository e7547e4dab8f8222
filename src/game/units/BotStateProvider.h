#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace platform {
class GameObject;
}

namespace game {

class BaseBotAI;
class BaseEntity;
class EnemyHandler;
class SupportDispay;

// The allied army's command. Bots the barracks produce wait at the base (BotsOnBase) until the
// game enters Attack; then all of them are sent together against the enemy group nearest the
// army's first bot and sent on every 1.5 s (which also wakes members standing idle). Every
// 1.5 s it also checks that some group still has a living member, and requests the win when
// none has. Units is what the enemy groups measure their visibility to: the tank, then every
// living attacker.
// Listens while enabled, the game state's OnAttackStarted; each parked or attacking bot's OnBotDied
// while it is on a list.
class BotStateProvider : public platform::Singleton<BotStateProvider> {
public:
    static constexpr float kCheckPeriod = 1.5f;  // seconds of game time

    platform::Event<> OnUnitPositionCleared;  // the parked bots have been sent
    platform::Event<> OnAllSupportsDead;      // a death left the attacking army empty
    bool AreAliveEnemy = false;               // the last enemy check's result

    const std::vector<BaseBotAI*>& BotsOnBase() const { return botsOnBase; }
    const std::vector<BaseBotAI*>& BotsInAttack() const { return botsInAttack; }
    const std::vector<BaseEntity*>& Units() const { return units; }

    // A bot a factory has just produced: it parks and waits for the next battle.
    void AddBotToList(BaseBotAI* bot);
    // Whether any group has a living member; when none has, requests the win and idles the
    // attacking army.
    bool CheckEnemyGroup();
    // The root of the group with a living member nearest the army's first attacker; nullptr
    // with no attacker or no such group.
    platform::GameObject* GetClosestEnemyGroup() const;
    // The same search measured from `from`.
    platform::GameObject* GetClosestEnemyGroup(const platform::GameObject* from) const;
    void CheckAliveTargetGroup() { FindTargetForGroup(); }
    // An attacker's death: it leaves the army; the last one's reports OnAllSupportsDead.
    void RemoveBotFromList(BaseBotAI* bot);
    // A bot leaving the field without dying (its object disabled, for example at a scene
    // change): it leaves every list, as a death would.
    void Forget(BaseBotAI* bot);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F&) {}

private:
    void Attack();
    void FindTargetForGroup();
    void ShowAlive();
    void OnParkedBotDied(BaseBotAI* bot);
    platform::Routine EnemyCount();
    platform::Routine TargetRoutine();

    std::vector<BaseBotAI*> botsOnBase;
    std::vector<BaseBotAI*> botsInAttack;
    std::vector<BaseEntity*> units;
    SupportDispay* supportDispay = nullptr;
    EnemyHandler* enemyHandler = nullptr;
    BaseEntity* player = nullptr;
};

}  // namespace game
