#pragma once

#include "game/flow/IPauseHandler.h"
#include "platform/core/Behaviour.h"

namespace game {

class GameStateHandler;
class TimerDisplay;
class BonusLifeDisplay;

// Counts the level's time limit down second by second and requests Lose at zero. Stops when
// the level ends; a bonus life starts it again from the full time. Switched off, it stands still
// and stops listening; switched on again, it listens again and counts on from where it stood.
// Listens while enabled, the bonus life's GetLifeBonus and the game state's OnWinned and OnLosed.
class Timer : public platform::Behaviour, public IPauseHandler {
public:
    int time = 90;  // seconds
    int currentTime = 0;

    void OnEnable() override;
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
    void Listen();
    platform::Routine Countdown(int from);
    void Show();

    GameStateHandler* stateHandler = nullptr;
    TimerDisplay* timerDisplay = nullptr;
    bool isPaused = false;
    bool started = false;
    bool resumeWhenEnabled = false;  // switched off while counting
    BonusLifeDisplay* bonusLife = nullptr;
    platform::RoutineHandle countdown;
};

}  // namespace game
