/*
 * Runs the scripted level as a chain of event handlers: a step's handler changes the scene or the
 * hints, drops its own subscription and moves step on. Awake hooks up the two buttons and Start
 * the joystick, while the later events are subscribed only once their step is reached. The camera
 * and the quest pointer are optional, so a step goes on without them. OnDisable ends whatever
 * subscriptions remain.
 */
#include "game/tutorial/Tutorial.h"

#include <algorithm>

#include "game/base/BarracksBuilder.h"
#include "game/camera/CameraTarget.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/hud/WayPointer.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/tutorial/TutorialUI.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"

namespace game {

void Tutorial::Awake() {
    exitButton->onClick.Subscribe(this, &Tutorial::ShowBarracks);
    upDamageButton->onClick.Subscribe(this, &Tutorial::ShowExit);
}

void Tutorial::Start() {
    cameraTarget = CameraTarget::Instance();
    tutorialTargets = GetComponent<TutorialTargets>();
    attackArea->alpha = 0;
    // Set before the joystick check, because a finger already down runs CloseOnDragPanel at once
    // and moves step to 2.
    step = 1;
    joystick->OnDragging.Subscribe(this, &Tutorial::CloseOnDragPanel);
    // The list tells of a drag as it begins; a finger already down at the start counts.
    if (joystick->IsDragging()) CloseOnDragPanel(true);
    if (!HoldBackGroups()) StartRoutine(HoldBackLater());
}

// Null and inactive entries are skipped, so a second pass deals only with groups left over from
// the first. With three active groups of which two are registered, those two are deactivated and
// the result is false; an empty list gives true.
bool Tutorial::HoldBackGroups() {
    EnemyHandler* handler = EnemyHandler::Instance();
    bool all = true;
    for (EnemyGroup* g : enemyGroups) {
        if (!g || !g->gameObject()->activeSelf()) continue;
        // Without a handler no group counts as registered, so the active ones are left alone for
        // the retry.
        const bool registered =
            handler && std::find(handler->Groups().begin(), handler->Groups().end(), g) !=
                           handler->Groups().end();
        if (registered)
            g->gameObject()->SetActive(false);
        else
            all = false;
    }
    return all;
}

platform::Routine Tutorial::HoldBackLater() {
    // Every start of the scene's first frame has run by the next one.
    co_await platform::NextFrame{};
    // This is the only retry: a group still not registered stays active and is reported.
    if (!HoldBackGroups())
        platform::Log::Warning("Tutorial: a held-back group never registered with the enemies");
}

// Covers every step at once, whichever was reached; attackState is set only between the last step
// and the army's leaving.
void Tutorial::OnDisable() {
    exitButton->onClick.UnsubscribeAll(this);
    upDamageButton->onClick.UnsubscribeAll(this);
    joystick->OnDragging.UnsubscribeAll(this);
    enemyGroup->AllEnemyDead.UnsubscribeAll(this);
    barracksBuilder->OnFactoryBuilded.UnsubscribeAll(this);
    if (attackState) attackState->OnAttackStarted.UnsubscribeAll(this);
}

void Tutorial::CloseOnDragPanel(bool dragging) {
    // Only a drag's beginning counts; a false leaves the subscription in place for the next call.
    if (!dragging) return;
    tutorialUI->DisableUI(TutorialUI::UI::DragToMove);
    enemyGroup->AllEnemyDead.Subscribe(this, &Tutorial::ShowUpgradeArea);
    joystick->OnDragging.Unsubscribe(this, &Tutorial::CloseOnDragPanel);
    step = 2;
}

void Tutorial::ShowUpgradeArea(EnemyGroup* group) {
    exitButton->interactable = false;
    upgradeArea->SetActive(true);
    if (cameraTarget && tutorialTargets)
        cameraTarget->ChangeTarget(tutorialTargets->UpgradeArea(), 1.0f);
    tutorialUI->EnableUI(TutorialUI::UI::Upgrade);
    if (CoinWallet* wallet = CoinWallet::Instance()) wallet->AddCoinToStorage(kGift);
    if (group) group->AllEnemyDead.Unsubscribe(this, &Tutorial::ShowUpgradeArea);
    step = 3;
}

void Tutorial::ShowExit() {
    exitButton->interactable = true;
    tutorialUI->DisableUI(TutorialUI::UI::Upgrade);
    tutorialUI->EnableUI(TutorialUI::UI::Exit);
    // Lasts until ShowBattleArea turns the buttons on again.
    tutorialUI->SetUpgradeButtons(false);
    upDamageButton->onClick.Unsubscribe(this, &Tutorial::ShowExit);
    step = 4;
}

void Tutorial::ShowBarracks() {
    if (questWayPointer) questWayPointer->ChangeTarget();
    tutorialUI->DisableUI(TutorialUI::UI::Exit);
    barrack->SetActive(true);
    if (cameraTarget && tutorialTargets)
        cameraTarget->ChangeTarget(tutorialTargets->BuyArea(), 0.5f);
    barracksBuilder->OnFactoryBuilded.Subscribe(this, &Tutorial::ShowBattleArea);
    exitButton->onClick.Unsubscribe(this, &Tutorial::ShowBarracks);
    step = 5;
}

void Tutorial::ShowBattleArea() {
    tutorialUI->SetUpgradeButtons(true);
    if (cameraTarget && tutorialTargets)
        cameraTarget->ChangeTarget(tutorialTargets->AttackArea(), 1.0f);
    attackArea->alpha = 1;
    barracksBuilder->OnFactoryBuilded.Unsubscribe(this, &Tutorial::ShowBattleArea);
    tutorialUI->EnableUI(TutorialUI::UI::WayPointers);
    for (EnemyGroup* g : enemyGroups)
        if (g) g->gameObject()->SetActive(true);
    // Written when the last step opens, without waiting for the battle's outcome.
    platform::PlayerPrefs::SetInt(kTutorialKey, 1);
    // The sign asks for the army to be sent: it goes when the army is.
    attackState = GameStateHandler::Instance();
    if (attackState) attackState->OnAttackStarted.Subscribe(this, &Tutorial::HideBattleSign);
    step = 6;
}

void Tutorial::HideBattleSign() {
    attackArea->alpha = 0;
    // Unsubscribed while the pointer is still held; clearing it then tells OnDisable that nothing
    // is left to drop here.
    if (attackState) attackState->OnAttackStarted.Unsubscribe(this, &Tutorial::HideBattleSign);
    attackState = nullptr;
}

}  // namespace game
