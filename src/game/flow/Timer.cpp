#include "game/flow/Timer.h"

#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/PauseManager.h"
#include "game/flow/TimerDisplay.h"

namespace game {

void Timer::OnEnable() {
    // The first time, Start finds the services and listens, once every object of the level is
    // awake; after that each switch-on listens again and counts on.
    if (!started) return;
    Listen();
    if (resumeWhenEnabled) {
        resumeWhenEnabled = false;
        countdown = StartRoutine(Countdown(currentTime));
    }
}

void Timer::Start() {
    stateHandler = GameStateHandler::Instance();
    timerDisplay = TimerDisplay::Instance();
    bonusLife = BonusLifeDisplay::Instance();
    started = true;
    Listen();
    StartTimer();
    if (PauseManager* pm = PauseManager::Instance()) pm->Register(this);
}

void Timer::Listen() {
    if (bonusLife) bonusLife->GetLifeBonus.Subscribe(this, &Timer::StartTimer);
    if (stateHandler) {
        stateHandler->OnWinned.Subscribe(this, &Timer::StopTimer);
        stateHandler->OnLosed.Subscribe(this, &Timer::StopTimer);
    }
}

void Timer::OnDisable() {
    if (bonusLife) bonusLife->GetLifeBonus.Unsubscribe(this, &Timer::StartTimer);
    if (stateHandler) {
        stateHandler->OnWinned.Unsubscribe(this, &Timer::StopTimer);
        stateHandler->OnLosed.Unsubscribe(this, &Timer::StopTimer);
    }
    // A switched-off timer stands still, whether its object or only the timer is off.
    resumeWhenEnabled = countdown.IsRunning();
    StopTimer();
}

void Timer::StartTimer() {
    // One countdown at a time: a bonus life granted within a second of the defeat would
    // otherwise leave the old countdown ticking beside the new one.
    StopTimer();
    countdown = StartRoutine(Countdown(time));
}

void Timer::StopTimer() {
    if (countdown.IsRunning()) StopRoutine(countdown);
}

void Timer::Show() {
    if (timerDisplay) timerDisplay->SetTime(static_cast<float>(currentTime));
}

platform::Routine Timer::Countdown(int from) {
    currentTime = from;
    Show();
    for (;;) {
        // A second of play: a pause neither runs it out nor loses what was left of it.
        co_await PlaySeconds(1.0f);
        // Checked after the wait: the bonus life restarts the timer and heals the tank from one
        // callback list, in either order, so the state may still read Lose at the restart.
        if (stateHandler && (stateHandler->gameState() == GameState::Win ||
                             stateHandler->gameState() == GameState::Lose))
            co_return;
        if (!isPaused) {
            --currentTime;
            Show();
        }
        if (currentTime <= 0) {
            if (stateHandler) stateHandler->Lose(LoseReason::TimeUp);
            co_return;
        }
    }
}

}  // namespace game
