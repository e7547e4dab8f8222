#pragma once

#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"

namespace game {

class GameStateHandler;
class TimerDisplay;
class BonusLifeDisplay;

// Counts the level's time limit down second by second and requests Lose at zero. Stops when
// the level ends; a bonus life starts it again from the full time.
class Timer : public platform::Behaviour, public IPauseHandler {
public:
    int time = 90;  // seconds
    int currentTime = 0;

    void Start() override;
    void OnDisable() override;
    void SetPause(bool paused) override { isPaused = paused; }
    void StartTimer();
    void StopTimer();

    template <class F>
    static void Reflect(F& f) {
        f.Field("time", &Timer::time);
    }

private:
    platform::Routine Countdown();
    void Show();

    GameStateHandler* stateHandler = nullptr;
    TimerDisplay* timerDisplay = nullptr;
    bool isPaused = false;
    bool subscribed = false;
    BonusLifeDisplay* bonusLife = nullptr;
    platform::RoutineHandle countdown;
};

}  // namespace game
