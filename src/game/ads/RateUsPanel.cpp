/*
 * Turns the four buttons into either an answer or a postponement, then opens the win or lose
 * window. Answers go through Answer, which reports a number to analytics (0 for exit, 1 for not
 * very, 5 for excellent) and marks the question as done; Later skips both.
 */
#include "game/ads/RateUsPanel.h"

#include "game/ads/GDPRManager.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "platform/core/Log.h"

namespace game {

void RateUsPanel::Awake() {
    exitButton->onClick.Subscribe(this, &RateUsPanel::Exit);
    notVeryButton->onClick.Subscribe(this, &RateUsPanel::DontRate);
    excellentButton->onClick.Subscribe(this, &RateUsPanel::RateUs);
    laterButton->onClick.Subscribe(this, &RateUsPanel::Later);
}

void RateUsPanel::Start() {
    stateHandler = GameStateHandler::Instance();
    gameUI = Game_UI::Instance();
}

// Any state other than Win, or no state handler at all, gives the lose window.
WindowType RateUsPanel::windowType() const {
    return stateHandler && stateHandler->gameState() == GameState::Win ? WindowType::Win
                                                                       : WindowType::Lose;
}

void RateUsPanel::RateUs() {
    OpenWebPage(links->store);
    Answer(5);
}

void RateUsPanel::Later() {
    platform::Log::Info("Rate us: later");
    if (gameUI) gameUI->OpenWindow(windowType());
}

void RateUsPanel::Answer(int result) {
    if (gameUI) gameUI->OpenWindow(windowType());
    Analytics::RateUs(result);
    // The one call that Later leaves out, which is why the question can return.
    if (stateHandler) stateHandler->RateUsSave();
}

}  // namespace game
