#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

namespace platform {
class Button;
class CanvasGroup;
class Image;
}  // namespace platform

namespace game {

// The tutorial's hint widgets. "Shown" is alpha 1 for a canvas group and enabled for an image.
// The hints sit under the level's windows: the group on this object hides them all while a
// window covers the game, and the two hands, which point at the upgrade menu's buttons, show
// only while that menu is up (their own groups ignore this one's).
class TutorialUI : public platform::Behaviour {
public:
    // The hint groups, by the step that shows them.
    enum class UI { DragToMove = 0, WayPointers = 1, Upgrade = 2, Exit = 3 };

    platform::CanvasGroup* dragToMovePanel = nullptr;  // "drag to move"
    platform::CanvasGroup* enemyPointer = nullptr;
    platform::CanvasGroup* homePointer = nullptr;
    platform::CanvasGroup* questPointer = nullptr;
    platform::Image* upgradeHand = nullptr;  // points at the damage upgrade's button
    platform::Image* exitHand = nullptr;     // points at the button that closes the menu
    std::vector<platform::Button*> upgradeButtons;

    //   DragToMove: shows the driving hint        | hides it, shows the enemy pointer
    //   WayPointers: shows the enemy and home pointers, hides the quest pointer | hides both
    //   Upgrade: shows the quest pointer and the upgrade hand, hides the enemy pointer
    //                                             | hides the upgrade hand
    //   Exit: shows the exit hand                 | hides it
    void EnableUI(UI ui);
    void DisableUI(UI ui);
    // Every upgrade button takes taps (true) or none (false).
    void SetUpgradeButtons(bool flag);

    // Both hands and both way pointers start hidden (scene data sets no image's enabled flag);
    // the enemy pointer shows after the first drag.
    void Awake() override;
    void LateUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("dragToMovePanel", &TutorialUI::dragToMovePanel).Required();
        f.Field("enemyPointer", &TutorialUI::enemyPointer).Required();
        f.Field("homePointer", &TutorialUI::homePointer).Required();
        f.Field("questPointer", &TutorialUI::questPointer).Required();
        f.Field("upgradeHand", &TutorialUI::upgradeHand).Required();
        f.Field("exitHand", &TutorialUI::exitHand).Required();
        f.Field("upgradeButtons", &TutorialUI::upgradeButtons);
    }

private:
    void ShowHand(platform::Image* hand, bool shown);
    void Place();

    platform::CanvasGroup* hints = nullptr;  // on this object
    bool upgradeHandWanted = false;
    bool exitHandWanted = false;
};

}  // namespace game
