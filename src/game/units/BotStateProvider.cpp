/*
 * Keeps the army in two lists, bots parked on the base and bots sent out, and Attack moves the
 * first into the second. Two routines begun in Start then repeat every kCheckPeriod: one requests
 * the win once no enemy group lives, the other sends the attackers to the nearest living group.
 * Deaths and Forget take bots out, and OnAllSupportsDead fires when the last attacker goes. A
 * third list, units, holds the player and the attackers.
 */
#include "game/units/BotStateProvider.h"
#include "game/flow/PauseManager.h"

#include <algorithm>

#include "game/combat/TargetList.h"
#include "game/flow/GameStateHandler.h"
#include "game/units/BaseBotAI.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "game/units/SupportDispay.h"
#include "platform/core/GameObject.h"

namespace game {

namespace {

// Keeps the order of the rest, so the front attacker, from which group distances are measured,
// changes only when it leaves. Returns false when the item was not in the list.
template <class T>
bool Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void RequestWin() {
    if (GameStateHandler* h = GameStateHandler::Instance()) h->ChangeState(GameState::Win);
}

}  // namespace

void BotStateProvider::Awake() {
    Singleton::Awake();
    // Room for a large army up front, so the lists do not grow in play.
    botsOnBase.reserve(512);
    botsInAttack.reserve(512);
    // One more than the attackers' 512, for the player.
    units.reserve(513);
}

void BotStateProvider::OnEnable() {
    if (GameStateHandler* h = GameStateHandler::Instance())
        h->OnAttackStarted.Subscribe(this, &BotStateProvider::Attack);
}

void BotStateProvider::OnDisable() {
    if (GameStateHandler* h = GameStateHandler::Instance())
        h->OnAttackStarted.Unsubscribe(this, &BotStateProvider::Attack);
}

void BotStateProvider::Start() {
    StartRoutine(EnemyCount());
    StartRoutine(TargetRoutine());
    supportDispay = SupportDispay::Instance();
    enemyHandler = EnemyHandler::Instance();
    player = BaseEntity::Player();
    // The player goes in front of any bots already listed.
    if (player) units.insert(units.begin(), player);
}

void BotStateProvider::ShowAlive() {
    // A label made after the army's start is found at its first use.
    if (!supportDispay) supportDispay = SupportDispay::Instance();
    if (supportDispay) supportDispay->SetText(static_cast<int>(botsInAttack.size()));
}

void BotStateProvider::AddBotToList(BaseBotAI* bot) {
    // A bot already parked is turned away, so its death handler is not subscribed twice.
    if (!bot || std::find(botsOnBase.begin(), botsOnBase.end(), bot) != botsOnBase.end()) return;
    botsOnBase.push_back(bot);
    bot->OnBotDied.Subscribe(this, &BotStateProvider::OnParkedBotDied);
}

void BotStateProvider::OnParkedBotDied(BaseBotAI* bot) {
    // A bot killed before it was sent must not be sent later: it would never report again.
    Erase(botsOnBase, bot);
    bot->OnBotDied.Unsubscribe(this, &BotStateProvider::OnParkedBotDied);
}

void BotStateProvider::Attack() {
    for (BaseBotAI* bot : botsOnBase) {
        // Each bot trades its parked death handler for the attacking one, so its death is handled
        // by the list it is now in.
        bot->OnBotDied.Unsubscribe(this, &BotStateProvider::OnParkedBotDied);
        if (bot->States() == CharacterStates::Die) continue;
        botsInAttack.push_back(bot);
        units.push_back(bot);
        bot->OnBotDied.Subscribe(this, &BotStateProvider::RemoveBotFromList);
    }
    // Emptied before the event below, so its listeners see a base with no parked bots.
    botsOnBase.clear();
    OnUnitPositionCleared.Invoke();
    FindTargetForGroup();
    ShowAlive();
    // An attack with nobody to send has nobody to wait for either.
    if (botsInAttack.empty()) OnAllSupportsDead.Invoke();
}

// The whole army gets one destination, the group nearest the first attacker. A bot that was
// shooting is set to Move too, and its next MoveStep returns it to Attack if its sphere still
// holds a target.
void BotStateProvider::FindTargetForGroup() {
    if (!CheckEnemyGroup()) return;
    platform::GameObject* group = GetClosestEnemyGroup();
    if (!group) return;
    const platform::Vector3 at = group->transform().position();
    for (BaseBotAI* bot : botsInAttack) {
        bot->ChangeDestinationTarget(at);
        bot->ChangeState(CharacterStates::Move);
    }
}

// Acts as well as answers: when no group has an enemy left, or there is no enemyHandler, it
// requests the win and idles every attacker. The result is also kept in AreAliveEnemy.
bool BotStateProvider::CheckEnemyGroup() {
    AreAliveEnemy = false;
    if (enemyHandler)
        for (const EnemyGroup* group : enemyHandler->Groups())
            if (group->EnemyCount() >= 1) return AreAliveEnemy = true;
    RequestWin();
    for (BaseBotAI* bot : botsInAttack) bot->ChangeState(CharacterStates::Idle);
    return false;
}

platform::GameObject* BotStateProvider::GetClosestEnemyGroup() const {
    if (botsInAttack.empty()) return nullptr;
    return GetClosestEnemyGroup(botsInAttack.front()->gameObject());
}

platform::GameObject* BotStateProvider::GetClosestEnemyGroup(
    const platform::GameObject* from) const {
    if (!from || !enemyHandler) return nullptr;
    // Groups with no enemies left are passed over, however near they are.
    EnemyGroup* group = NearestOf(
        enemyHandler->Groups(), from->transform().position(),
        [](const EnemyGroup& g) { return g.transform()->position(); },
        [](const EnemyGroup& g) { return g.EnemyCount() >= 1; });
    return group ? group->gameObject() : nullptr;
}

void BotStateProvider::RemoveBotFromList(BaseBotAI* bot) {
    bool wasAttacking = Erase(botsInAttack, bot);
    Erase(units, static_cast<BaseEntity*>(bot));
    bot->OnBotDied.Unsubscribe(this, &BotStateProvider::RemoveBotFromList);
    // A bot that was not attacking ends here. So a death followed by a disable reports the army's
    // end once, and forgetting a parked bot does not report it.
    if (!wasAttacking) return;
    ShowAlive();
    if (botsInAttack.empty()) OnAllSupportsDead.Invoke();
}

// Works for a bot in either list or in neither, since both removals accept a missing bot.
void BotStateProvider::Forget(BaseBotAI* bot) {
    if (Erase(botsOnBase, bot))
        bot->OnBotDied.Unsubscribe(this, &BotStateProvider::OnParkedBotDied);
    RemoveBotFromList(bot);
}

platform::Routine BotStateProvider::EnemyCount() {
    co_await PlaySeconds(kCheckPeriod);
    for (;;) {
        if (!CheckEnemyGroup()) {
            RequestWin();
            co_await platform::NextFrame{};
        }
        co_await PlaySeconds(kCheckPeriod);
    }
}

platform::Routine BotStateProvider::TargetRoutine() {
    co_await PlaySeconds(kCheckPeriod);
    for (;;) {
        // Aiming again each period moves the army on once a group has fallen; with nobody out
        // there is nothing to aim.
        if (!botsInAttack.empty()) FindTargetForGroup();
        co_await PlaySeconds(kCheckPeriod);
    }
}

}  // namespace game
