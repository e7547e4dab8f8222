/*
 * Starts a timed slider fill when the tank drives onto the pad with bots on base, and sends the
 * army once the fill completes. OnTriggerEnter begins the fill, Filled switches the pad to its
 * attack look and changes the game state, and OnAllSupportsDead switches it back. The botsInAttack
 * flag blocks new fills between those two.
 */
#include "game/units/StartBattleArea.h"

#include "game/effects/PadFill.h"
#include "game/flow/GameStateHandler.h"
#include "game/units/BotStateProvider.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace game {

void StartBattleArea::OnEnable() {
    subscribed = BotStateProvider::Instance();
    if (subscribed)
        subscribed->OnAllSupportsDead.Subscribe(this, &StartBattleArea::OnAllSupportsDead);
}

void StartBattleArea::OnDisable() {
    // Unsubscribes from the provider remembered in OnEnable rather than asking for the instance
    // again, so both calls reach the same object.
    if (subscribed)
        subscribed->OnAllSupportsDead.Unsubscribe(this, &StartBattleArea::OnAllSupportsDead);
    subscribed = nullptr;
}

void StartBattleArea::Start() {
    botStateProvider = BotStateProvider::Instance();
    stateHandler = GameStateHandler::Instance();
    boxCollider = GetComponent<platform::BoxCollider>();
    ShowFill(0, false);
    if (slider) slider->SetValue(0);
}

void StartBattleArea::OnAllSupportsDead() {
    botsInAttack = false;
    waitState->SetActive(true);
    attackState->SetActive(false);
}

void StartBattleArea::ShowFill(float share, bool shown) {
    if (sliderGroup) sliderGroup->alpha = shown ? 1.0f : 0.0f;
    padFill->SetShare(share);
    // The slider's picture, where it has one, fills as the command does.
    if (!slider) return;
    if (auto* bar = slider->GetComponent<platform::Image>()) bar->fillAmount = share;
}

void StartBattleArea::OnTriggerEnter(platform::Collider& other) {
    if (!IsTank(other) || botsInAttack || onPad) return;
    // Without a provider or a bot on base the entry is ignored and no fill begins.
    if (!botStateProvider || botStateProvider->BotsOnBase().empty()) return;
    BeginFill(slider, kFull, kStep, kStepSeconds);
}

void StartBattleArea::Filled() {
    waitState->SetActive(false);
    attackState->SetActive(true);
    // Before the state change: the army's attack may find nobody alive and free the pad at once.
    botsInAttack = true;
    if (stateHandler) stateHandler->ChangeState(GameState::Attack);
    OnBattleStarted.Invoke();
}

}  // namespace game
