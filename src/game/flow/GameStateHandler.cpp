#include "game/flow/GameStateHandler.h"

#include "game/effects/Vibration.h"
#include "game/flow/Analytics.h"
#include "game/flow/Game_UI.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

using platform::HapticType;

void GameStateHandler::Start() {
    ChangeState(GameState::Game);
    if (const LevelData* data = CurrentLevelData()) Analytics::SendLevelStart(*data);
}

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
    Analytics::SetLevelNumber(Analytics::levelNumber() + 1);
    int level = Analytics::level();
    Analytics::SetLevel(level > 3 ? 0 : level + 1);
}

void GameStateHandler::Lose(LoseReason reason) {
    if (currentState == GameState::Win) return;
    lastLoseReason = reason;
    ChangeState(GameState::Lose);
}

void GameStateHandler::ChangeState(GameState newState) {
    if (currentState == GameState::Win) return;
    currentState = newState;
    Game_UI* ui = Game_UI::Instance();
    switch (newState) {
        case GameState::Lose:
            OnDefeated.Invoke();
            if (currentTry < tryCount) {
                if (ui) ui->OpenWindow(WindowType::BonusLife);
                Vibration::MadeVibration(HapticType::Failure);
                ++currentTry;
                return;
            }
            OnLosed.Invoke();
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
