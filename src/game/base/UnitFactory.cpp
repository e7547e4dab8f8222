#include "game/base/UnitFactory.h"
#include "game/flow/PauseManager.h"

#include "game/base/BarrackUpgrader.h"
#include "game/base/UnitPositionHandler.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BotStateProvider.h"
#include "game/units/StatsHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void UnitFactory::Start() {
    botStateProvider = BotStateProvider::Instance();
}

void UnitFactory::StartUnitSpawn() {
    spawning = true;
    if (!running && isActiveAndEnabled()) {
        running = true;
        StartRoutine(Production());
    }
}

void UnitFactory::OnEnable() {
    if (spawning && !running) {
        running = true;
        StartRoutine(Production());
    }
}

void UnitFactory::OnDisable() {
    running = false;  // the engine stops the routine with the object
}

platform::Routine UnitFactory::Production() {
    for (;;) {
        // A place free when the wait ends takes a unit: the first comes one cooldown after the
        // start, even when the places are unlocked later in the start's frame.
        co_await PlaySeconds(cooldown);
        if (positionHandler->PositionsCount() > 0) ProduceOne();
    }
}

void UnitFactory::ProduceOne() {
    platform::Engine* e = platform::Engine::Current();
    const platform::Vector3 door = spawnPosition->transform().position();
    BaseBotAI* bot = e->TakeFromPool<BaseBotAI>(botPoolName, door);
    if (!bot) return;
    bot->homePool = botPoolName;
    bot->Revive();
    bot->ChangeDestinationTarget(positionHandler->TakePosition(bot));
    bot->OnBotDied.Unsubscribe(this, &UnitFactory::OnUnitDied);
    bot->OnBotDied.Subscribe(this, &UnitFactory::OnUnitDied);
    bot->ChangeState(CharacterStates::Move);
    if (StatsHandler* stats = bot->Stats()) stats->SetUpgrader(upgrader);
    bot->LoadStats();
    if (!botStateProvider) botStateProvider = BotStateProvider::Instance();
    if (botStateProvider) botStateProvider->AddBotToList(bot);
    ++produced;
}

void UnitFactory::OnUnitDied(BaseBotAI* bot) {
    bot->OnBotDied.Unsubscribe(this, &UnitFactory::OnUnitDied);
    positionHandler->FreePosition(bot);
}

}  // namespace game
