/*
 * Tallies destroyed units by kind and hands the three totals to the on-screen display when the
 * state handler fires its win or loss event. Nothing here resets the counters, so a later showing
 * carries the earlier counts on.
 */
#include "game/flow/GameStatistic.h"

#include "game/flow/GameStateHandler.h"
#include "game/flow/StatisticDisplay.h"

namespace game {

void GameStatistic::Start() {
    statisticDisplay = StatisticDisplay::Instance();
    stateHandler = GameStateHandler::Instance();
    // Without a state handler neither event is heard, and Show is never called.
    if (stateHandler) {
        stateHandler->OnWinned.Subscribe(this, &GameStatistic::Show);
        stateHandler->OnLosed.Subscribe(this, &GameStatistic::Show);
    }
}

void GameStatistic::Show() {
    if (statisticDisplay) statisticDisplay->ShowStatistic(stickmanDied, vehicleDied, towerDied);
}

void GameStatistic::AddToStatistic(DeadType type) {
    switch (type) {
        case DeadType::Stickman:
            ++stickmanDied;
            break;
        case DeadType::Vehicle:
            ++vehicleDied;
            break;
        case DeadType::Tower:
            ++towerDied;
            break;
        default:
            break;
    }
}

}  // namespace game
