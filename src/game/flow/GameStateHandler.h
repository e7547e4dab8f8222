#pragma once

#include <vector>

#include "game/flow/GameState.h"
#include "game/flow/LevelData.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace game {

// The state machine of a level: takes requests for every state and, on a win or a loss,
// decides what follows (bonus-life offer, rate-us or end window, haptics, level counters,
// the finish event). Lives as long as its scene, so the tries start afresh with every load.
class GameStateHandler : public platform::Singleton<GameStateHandler> {
public:
    static constexpr const char* RATE_US = "rate_us";
    static constexpr int tryCount = 2;

    std::vector<const LevelData*> levelDatas;  // indexed by the counter `level`; five or more
    platform::Event<> OnAttackStarted;
    platform::Event<> OnWinned;
    platform::Event<> OnLosed;
    // Every defeat, the first (bonus-life offer) and the final one, before its window opens.
    platform::Event<> OnDefeated;

    GameState gameState() const { return currentState; }
    int CurrentTry() const { return currentTry; }

    void ChangeState(GameState newState);
    // A defeat with its reason; a Lose requested without one keeps the last reason (the
    // bonus life refused ends the level for the reason it was offered).
    void Lose(LoseReason reason);
    LoseReason loseReason() const { return lastLoseReason; }
    void RateUsSave();

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("levelDatas", &GameStateHandler::levelDatas);
    }

private:
    const LevelData* CurrentLevelData() const;
    static bool RateUsAnswered();
    static void AdvanceLevelCounters();

    GameState currentState = GameState::Game;
    int currentTry = 1;
    LoseReason lastLoseReason = LoseReason::None;
};

}  // namespace game
