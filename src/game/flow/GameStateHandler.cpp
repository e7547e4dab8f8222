/*
 * Runs a level's states: ChangeState and Lose filter requests, and EnterState does the work of an
 * accepted one, invoking events, opening windows and sending analytics. GiveUp goes to EnterState
 * directly, since ChangeState refuses a Lose during a Lose. The try counter decides whether a
 * defeat brings the offer or ends the level.
 */
#include "game/flow/GameStateHandler.h"

#include "game/effects/Vibration.h"
#include "game/flow/Analytics.h"
#include "game/flow/Game_UI.h"
#include "game/flow/Saver.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

using platform::HapticType;

void GameStateHandler::Start() {
    ChangeState(GameState::Game);
    if (const LevelData* data = CurrentLevelData()) Analytics::SendLevelStart(*data);
}

// Null, after an error in the log, for an index out of range or an empty slot; callers then skip
// their analytics event.
const LevelData* GameStateHandler::CurrentLevelData() const {
    int level = Analytics::level();
    if (level < 0 || level >= static_cast<int>(levelDatas.size()) || !levelDatas[level]) {
        platform::Log::Error("GameStateHandler: no level data for level " + std::to_string(level));
        return nullptr;
    }
    return levelDatas[level];
}

bool GameStateHandler::RateUsAnswered() {
    return platform::PlayerPrefs::GetInt(RATE_US, 0) > 0;
}

void GameStateHandler::RateUsSave() {
    platform::PlayerPrefs::SetInt(RATE_US, 1);
}

void GameStateHandler::AdvanceLevelCounters() {
    SavedTogether counters;
    Analytics::SetLevelNumber(Analytics::levelNumber() + 1);
    int level = Analytics::level();
    // Cycles through 0 to 4: 3 becomes 4, and 4 goes back to 0.
    Analytics::SetLevel(level > 3 ? 0 : level + 1);
}

void GameStateHandler::Lose(LoseReason reason) {
    // Checked before the reason is stored: ChangeState would refuse the request too, but by then
    // the first reason would be overwritten.
    if (Ended() || currentState == GameState::Lose) return;
    lastLoseReason = reason;
    ChangeState(GameState::Lose);
}

void GameStateHandler::ChangeState(GameState newState) {
    // A level ends once: after a win or the final defeat nothing changes its state again.
    if (currentState == GameState::Win || ended) return;
    // While the bonus-life offer stands only the player's answer moves on: a death or a
    // timeout in the meantime is no second defeat.
    if (newState == GameState::Lose && currentState == GameState::Lose) return;
    EnterState(newState);
}

// The offer has already raised currentTry to 2, so entering Lose again takes the final branch, and
// OnDefeated is invoked a second time.
void GameStateHandler::GiveUp() {
    if (currentState != GameState::Lose || ended) return;
    EnterState(GameState::Lose);
}

void GameStateHandler::EnterState(GameState newState) {
    // Set before any event, so listeners that ask for the state see the new one.
    currentState = newState;
    Game_UI* ui = Game_UI::Instance();
    switch (newState) {
        case GameState::Lose:
            OnDefeated.Invoke();
            // With tryCount 2, the first defeat (1 < 2) opens the offer and raises the try to 2;
            // the next one (2 < 2 is false) is final.
            if (currentTry < tryCount) {
                if (ui) ui->OpenWindow(WindowType::BonusLife);
                Vibration::MadeVibration(HapticType::Failure);
                ++currentTry;
                return;
            }
            // Set before OnLosed, so a listener sees Ended() as true and its state requests are
            // refused.
            ended = true;
            OnLosed.Invoke();
            // Until the rating is marked as answered, its window takes the place of the end
            // window.
            if (ui) ui->OpenWindow(RateUsAnswered() ? WindowType::Lose : WindowType::RateUs);
            Vibration::MadeVibration(HapticType::Failure);
            if (const LevelData* data = CurrentLevelData())
                Analytics::SendLevelFinish(*data, "lose");
            return;
        case GameState::Win:
            OnWinned.Invoke();
            if (ui) ui->OpenWindow(RateUsAnswered() ? WindowType::Win : WindowType::RateUs);
            Vibration::MadeVibration(HapticType::Success);
            AdvanceLevelCounters();
            if (const LevelData* data = CurrentLevelData())
                Analytics::SendLevelFinish(*data, "win");
            return;
        case GameState::Attack:
            OnAttackStarted.Invoke();
            return;
        case GameState::Game:
        case GameState::OnUpgrade:
            return;
    }
}

}  // namespace game
