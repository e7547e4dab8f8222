/*
 * Collects its bots in Awake, registers with the enemy handler in Start and then runs an endless
 * visibility cycle. Each cycle measures once to the nearest friendly unit and applies that one
 * answer to the living members over the following frames. Deaths arrive through each bot's event,
 * and the last one is passed on as AllEnemyDead.
 */
#include "game/units/EnemyGroup.h"

#include "game/units/BaseBotAI.h"
#include "game/units/BotStateProvider.h"
#include "game/units/EnemyHandler.h"
#include "game/units/Extentions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

int EnemyGroup::EnemyCount() const {
    int alive = 0;
    for (const BaseBotAI* bot : enemies)
        if (bot->States() != CharacterStates::Die) ++alive;
    return alive;
}

void EnemyGroup::Awake() {
    enemies.clear();
    gameObject()->GetComponentsInChildren(enemies);
    for (BaseBotAI* bot : enemies) bot->OnBotDied.Subscribe(this, &EnemyGroup::OnBotDied);
}

void EnemyGroup::Start() {
    Register();
    StartRoutine(Optimisation());
}

void EnemyGroup::Register() {
    if (EnemyHandler* handler = EnemyHandler::Instance())
        handler->AddGroup(this);
    else
        platform::Log::Error("EnemyGroup '" + gameObject()->name + "': no EnemyHandler");
    botStateProvider = BotStateProvider::Instance();
    // Hands over the address of the provider's own list, not a copy, so units that join or die
    // later count from the next cycle.
    if (botStateProvider) SetUnits(&botStateProvider->Units());
}

void EnemyGroup::OnBotDied(BaseBotAI* bot) {
    // The dying bot is already in Die, so only the last living member's death reports.
    if (EnemyCount() <= 0) AllEnemyDead.Invoke(this);
    bot->OnBotDied.Unsubscribe(this, &EnemyGroup::OnBotDied);
}

platform::Routine EnemyGroup::Optimisation() {
    for (;;) {
        bool show = false;
        // The empty list is handled first because the search returns nullptr for it, and the
        // result is dereferenced below.
        if (units->empty()) {
            distance = 100;
        } else {
            platform::GameObject* nearest =
                Extentions::NearestTransformPosition(*units, gameObject());
            distance = platform::Distance(transform()->position(), nearest->transform().position());
            show = distance <= kShowDistance;
        }
        // One member per frame: a cycle takes a frame per living member, plus one.
        for (size_t i = 0; i < enemies.size(); ++i) {
            BaseBotAI* bot = enemies[i];
            // Checked at each visit rather than once per cycle, since a member can die while the
            // routine waits between frames.
            if (bot->States() == CharacterStates::Die) continue;
            bot->SetMesh(show);
            co_await platform::NextFrame{};
        }
        // Without this wait, a group with no living member would loop forever within a single
        // frame.
        co_await platform::NextFrame{};
    }
}

}  // namespace game
