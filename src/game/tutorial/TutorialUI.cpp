/*
 * Shows and hides the tutorial's hints: canvas groups by alpha, images by their enabled flag. The
 * two hands are kept as wanted flags that Place combines with the window on show, both when a hand
 * is switched and late in each frame, so a hand asked for early waits for the upgrade window.
 */
#include "game/tutorial/TutorialUI.h"

#include "game/flow/Game_UI.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {

namespace {
void Show(platform::CanvasGroup* g, bool shown) {
    g->alpha = shown ? 1.0f : 0.0f;
}
void Show(platform::Image* i, bool shown) {
    i->SetEnabled(shown);
}
}  // namespace

void TutorialUI::Awake() {
    hints = GetComponent<platform::CanvasGroup>();
    ShowHand(upgradeHand, false);
    ShowHand(exitHand, false);
    Show(enemyPointer, false);
    Show(homePointer, false);
}

void TutorialUI::ShowHand(platform::Image* hand, bool shown) {
    if (hand == upgradeHand) upgradeHandWanted = shown;
    if (hand == exitHand) exitHandWanted = shown;
    Place();
}

void TutorialUI::LateUpdate() {
    // Repeated each frame because the window can change without a call to this class.
    Place();
}

void TutorialUI::Place() {
    const Game_UI* ui = Game_UI::Instance();
    // Without a Game_UI the game view is assumed: the hints show and the hands stay hidden.
    const WindowType shown = ui ? ui->windowType : WindowType::Game;
    if (hints) hints->alpha = shown == WindowType::Game ? 1.0f : 0.0f;
    const bool menu = shown == WindowType::Upgrade;
    Show(upgradeHand, upgradeHandWanted && menu);
    Show(exitHand, exitHandWanted && menu);
}

void TutorialUI::EnableUI(UI ui) {
    switch (ui) {
        case UI::DragToMove:
            Show(dragToMovePanel, true);
            break;
        case UI::WayPointers:
            Show(enemyPointer, true);
            Show(homePointer, true);
            Show(questPointer, false);
            break;
        case UI::Upgrade:
            Show(questPointer, true);
            ShowHand(upgradeHand, true);
            Show(enemyPointer, false);
            break;
        case UI::Exit:
            ShowHand(exitHand, true);
            break;
    }
}

void TutorialUI::DisableUI(UI ui) {
    switch (ui) {
        case UI::DragToMove:
            // The enemy pointer comes on as the driving hint goes, and stays until the upgrade
            // hint turns it off.
            Show(enemyPointer, true);
            Show(dragToMovePanel, false);
            break;
        case UI::WayPointers:
            Show(enemyPointer, false);
            Show(homePointer, false);
            break;
        case UI::Upgrade:
            // Only the hand goes; the quest pointer stays on until the way pointers replace it.
            ShowHand(upgradeHand, false);
            break;
        case UI::Exit:
            ShowHand(exitHand, false);
            break;
    }
}

void TutorialUI::SetUpgradeButtons(bool flag) {
    for (platform::Button* b : upgradeButtons)
        if (b) b->interactable = flag;
}

}  // namespace game
