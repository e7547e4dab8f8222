#include "game/upgrades/UpgradeArea.h"
#include "game/flow/PauseManager.h"

#include <algorithm>

#include "game/combat/BaseEntity.h"
#include "game/effects/PadFill.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/Game_UI.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace game {

bool UpgradeArea::IsTank(const platform::Collider& other) {
    const BaseEntity* tank = BaseEntity::Player();
    return tank && other.gameObject() == tank->gameObject();
}

void UpgradeArea::ShowSlider(bool shown) {
    if (sliderGroup) sliderGroup->alpha = shown ? 1.0f : 0.0f;
    if (padFill && !shown) padFill->SetShare(0);
}

bool UpgradeArea::LevelOver() {
    const GameStateHandler* state = GameStateHandler::Instance();
    return state && (state->gameState() == GameState::Win || state->gameState() == GameState::Lose);
}

void UpgradeArea::Start() {
    upgradePanel = UpgradePanel::Instance();
    gameUI = Game_UI::Instance();
    ShowSlider(false);
    if (slider) slider->SetValue(0);
}

void UpgradeArea::OnTriggerStay(platform::Collider& other) {
    if (!IsTank(other) || playerInArea) return;
    if (upgradePanel && upgradePanel->IsOpened()) return;
    playerInArea = true;
    StartRoutine(Fill());
}

void UpgradeArea::OnTriggerExit(platform::Collider& other) {
    if (IsTank(other)) playerInArea = false;
}

platform::Routine UpgradeArea::Fill() {
    // The slider holds the fill; without one the same sums run here.
    float value = 0;
    if (slider) {
        slider->SetValue(0);
        slider->maxValue = kFull;
    }
    ShowSlider(true);
    while (true) {
        co_await WhilePaused();  // the fill stands while the game is paused
        if (value >= kFull) {
            // A level that ended while the bar filled keeps its win or lose window: opening
            // the upgrade window over it, then closing that, would leave no way on.
            if (gameUI && !LevelOver()) gameUI->OpenWindow(WindowType::Upgrade);
            ShowSlider(false);
            co_return;
        }
        if (!playerInArea) {
            ShowSlider(false);
            co_return;
        }
        value = std::min(value + kStep, kFull);
        if (slider) {
            slider->SetValue(value);
            value = slider->value();
        }
        if (padFill) padFill->SetShare(value / kFull);
        co_await platform::SecondsRealtime{kStepSeconds};
    }
}

}  // namespace game
