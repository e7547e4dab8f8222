/*
 * Shows and hides the tutorial's hints, canvas groups by their alpha and images by their enabled
 * flag, skipping widgets that are not set. EnableUI and DisableUI are not exact opposites: some
 * cases also switch a pointer that belongs to another hint, so the order of calls decides what is
 * left on screen.
 */
#include "game/tutorial/TutorialUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {

namespace {
void Show(platform::CanvasGroup* g, bool shown) {
    if (g) g->alpha = shown ? 1.0f : 0.0f;
}
void Show(platform::Image* i, bool shown) {
    if (i) i->SetEnabled(shown);
}
}  // namespace

void TutorialUI::Awake() {
    Show(upgradeHand, false);
    Show(exitHand, false);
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
            Show(upgradeHand, true);
            Show(enemyPointer, false);
            break;
        case UI::Exit:
            Show(exitHand, true);
            break;
    }
}

void TutorialUI::DisableUI(UI ui) {
    switch (ui) {
        case UI::DragToMove:
            Show(enemyPointer, true);
            Show(dragToMovePanel, false);
            break;
        case UI::WayPointers:
            Show(enemyPointer, false);
            Show(homePointer, false);
            break;
        case UI::Upgrade:
            // The quest pointer that came with the hand stays on; EnableUI(WayPointers) is what
            // hides it.
            Show(upgradeHand, false);
            break;
        case UI::Exit:
            Show(exitHand, false);
            break;
    }
}

void TutorialUI::SetUpgradeButtons(bool flag) {
    for (platform::Button* b : upgradeButtons)
        if (b) b->interactable = flag;
}

}  // namespace game
