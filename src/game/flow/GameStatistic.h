#pragma once

#include "game/flow/DeadType.h"
#include "platform/core/Singleton.h"

namespace game {

class StatisticDisplay;
class GameStateHandler;

// Counts destroyed soldiers, vehicles and towers of both sides during a level and shows the
// counts when the level is won or finally lost.
// Listens for its life (from Start), the game state's OnWinned and OnLosed.
class GameStatistic : public platform::Singleton<GameStatistic> {
public:
    int stickmanDied = 0;
    int vehicleDied = 0;
    int towerDied = 0;

    void Start() override;
    void AddToStatistic(DeadType type);

    template <class F>
    static void Reflect(F&) {}

private:
    void Show();
    StatisticDisplay* statisticDisplay = nullptr;
    GameStateHandler* stateHandler = nullptr;
};

}  // namespace game
