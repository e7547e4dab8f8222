#include "game/upgrades/UpgradeArea.h"

#include "game/effects/PadFill.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

void UpgradeArea::ShowFill(float share, bool shown) {
    sliderGroup->alpha = shown ? 1.0f : 0.0f;
    padFill->SetShare(shown ? share : 0);
}

bool UpgradeArea::LevelOver() {
    const GameStateHandler* state = GameStateHandler::Instance();
    return state && (state->gameState() == GameState::Win || state->gameState() == GameState::Lose);
}

void UpgradeArea::Start() {
    upgradePanel = UpgradePanel::Instance();
    gameUI = Game_UI::Instance();
    ShowFill(0, false);
    slider->SetValue(0);
}

void UpgradeArea::OnTriggerStay(platform::Collider& other) {
    if (!IsTank(other) || onPad) return;
    if (upgradePanel && upgradePanel->IsOpened()) return;
    BeginFill(slider, kFull, kStep, kStepSeconds);
}

void UpgradeArea::Filled() {
    // A level that ended while the bar filled keeps its win or lose window: opening the upgrade
    // window over it, then closing that, would leave no way on.
    if (gameUI && !LevelOver()) gameUI->OpenWindow(WindowType::Upgrade);
}

}  // namespace game
