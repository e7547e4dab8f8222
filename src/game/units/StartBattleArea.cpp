#include "game/units/StartBattleArea.h"
#include "game/flow/PauseManager.h"

#include "game/combat/BaseEntity.h"
#include "game/effects/PadFill.h"
#include "game/flow/GameStateHandler.h"
#include "game/units/BotStateProvider.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace game {

void StartBattleArea::OnEnable() {
    subscribed = BotStateProvider::Instance();
    if (subscribed)
        subscribed->OnAllSupportsDead.Subscribe(this, &StartBattleArea::OnAllSupportsDead);
}

void StartBattleArea::OnDisable() {
    if (subscribed)
        subscribed->OnAllSupportsDead.Unsubscribe(this, &StartBattleArea::OnAllSupportsDead);
    subscribed = nullptr;
}

void StartBattleArea::Start() {
    botStateProvider = BotStateProvider::Instance();
    stateHandler = GameStateHandler::Instance();
    boxCollider = GetComponent<platform::BoxCollider>();
    SetSliderAlpha(0);
    if (slider) slider->SetValue(0);
}

void StartBattleArea::OnAllSupportsDead() {
    botsInAttack = false;
    if (waitState) waitState->SetActive(true);
    if (attackState) attackState->SetActive(false);
}

void StartBattleArea::SetSliderAlpha(float alpha) {
    if (sliderGroup) sliderGroup->alpha = alpha;
}

void StartBattleArea::ShowFill(float value) {
    if (padFill) padFill->SetShare(value / kFull);
    // The slider's picture, where it has one, fills as the command does.
    if (!slider) return;
    if (auto* bar = slider->GetComponent<platform::Image>()) bar->fillAmount = value / kFull;
}

bool StartBattleArea::IsPlayer(platform::Collider& other) {
    BaseEntity* tank = BaseEntity::Player();
    return tank && other.gameObject() == tank->gameObject();
}

void StartBattleArea::OnTriggerEnter(platform::Collider& other) {
    if (!IsPlayer(other) || botsInAttack || playerInArea) return;
    if (!botStateProvider || botStateProvider->BotsOnBase().empty()) return;
    playerInArea = true;
    StartRoutine(Command());
}

void StartBattleArea::OnTriggerExit(platform::Collider& other) {
    if (IsPlayer(other)) playerInArea = false;
}

platform::Routine StartBattleArea::Command() {
    // Without a slider the fill is counted here, in the same steps.
    float value = 0;
    if (slider) {
        slider->maxValue = kFull;
        slider->SetValue(0);
    }
    ShowFill(0);
    SetSliderAlpha(1);
    while ((slider ? slider->value() : value) < kFull) {
        co_await WhilePaused();  // the fill stands while the game is paused
        if (!playerInArea) {
            SetSliderAlpha(0);
            ShowFill(0);
            co_return;
        }
        value = std::min(value + kStep, kFull);
        if (slider) slider->SetValue(slider->value() + kStep);
        ShowFill(slider ? slider->value() : value);
        co_await platform::SecondsRealtime{kStepSeconds};
    }
    if (waitState) waitState->SetActive(false);
    if (attackState) attackState->SetActive(true);
    // Before the state change: the army's attack may find nobody alive and free the pad at once.
    botsInAttack = true;
    if (stateHandler) stateHandler->ChangeState(GameState::Attack);
    OnBattleStarted.Invoke();
    SetSliderAlpha(0);
    ShowFill(0);
}

}  // namespace game
