#pragma once

#include "game/base/BarrackUpgrader.h"
#include "game/base/UnitPositionHandler.h"
#include "platform/core/GameObject.h"

#include <string>

#include "platform/core/Behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

class BarrackUpgrader;
class BaseBotAI;
class BotStateProvider;
class UnitPositionHandler;

// A built barrack's production: every `cooldown` seconds, when a parking place is free, a unit
// comes out of the pool at the door, walks to the place, takes its
// barrack's stats and joins the parked army. Production stops by itself while every unlocked
// place is taken and resumes when places free or unlock.
class UnitFactory : public platform::Behaviour {
public:
    std::string botPoolName;
    platform::GameObject* spawnPosition = nullptr;  // the door
    UnitPositionHandler* positionHandler = nullptr;
    BarrackUpgrader* upgrader = nullptr;
    float cooldown = 3;  // seconds

    bool Spawning() const { return spawning; }
    int Produced() const { return produced; }

    // Starts production (once; later calls change nothing). A factory not yet running starts
    // when it does.
    void StartUnitSpawn();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("botPoolName", &UnitFactory::botPoolName);
        f.Field("spawnPosition", &UnitFactory::spawnPosition).Required();
        f.Field("positionHandler", &UnitFactory::positionHandler).Required();
        f.Field("upgrader", &UnitFactory::upgrader).Required();
        f.Field("cooldown", &UnitFactory::cooldown).Range(0, 60, "s");
    }

private:
    platform::Routine Production();
    void ProduceOne();
    // A unit of this barrack died, however it died: a place it still held at the base is free.
    void OnUnitDied(BaseBotAI* bot);

    BotStateProvider* botStateProvider = nullptr;
    bool spawning = false;
    bool running = false;
    int produced = 0;
};

}  // namespace game
