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
// Each attempt ends exactly once, in a win or the final defeat; after that it takes no request.
// The first defeat opens the bonus-life offer, which stands until the player answers.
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
    // The player declines the bonus life: the offer's defeat becomes the final one.
    void GiveUp();
    // The level has ended: won, or lost for good.
    bool Ended() const { return ended || currentState == GameState::Win; }
    // A defeat with its reason, when it is one (not while the offer stands or after the end);
    // GiveUp keeps the reason the bonus life was offered for.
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

    void EnterState(GameState newState);

    GameState currentState = GameState::Game;
    int currentTry = 1;
    bool ended = false;  // the final defeat happened
    LoseReason lastLoseReason = LoseReason::None;
};

}  // namespace game
