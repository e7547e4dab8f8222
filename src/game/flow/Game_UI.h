#pragma once

#include <vector>

#include "game/flow/UpgradeMenu.h"
#include "game/flow/WindowType.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

class BonusLifeDisplay;

// Switches the level's full-screen windows, one shown at a time, and carries the two buttons
// that leave the level.
// Listens for its life (from Awake), its win and lose buttons.
class Game_UI : public platform::Singleton<Game_UI> {
public:
    std::vector<platform::CanvasGroup*> windows;  // nine, in WindowType order
    BonusLifeDisplay* bonusLifeDisplay = nullptr;
    // Opened with the Upgrade window; set by the upgrade menu itself while it runs.
    UpgradeMenu* upgradeWindow = nullptr;
    platform::Button* winButton = nullptr;
    platform::Button* loseButton = nullptr;

    WindowType windowType = WindowType::Game;

    void Awake() override;
    void Start() override;
    void OpenWindow(WindowType type);
    void NextLevel();
    void Restart();

    static void ShowGroup(platform::CanvasGroup* group, bool shown);

    template <class F>
    static void Reflect(F& f) {
        f.Field("windows", &Game_UI::windows);
        f.Field("bonusLifeDisplay", &Game_UI::bonusLifeDisplay);
        f.Field("winButton", &Game_UI::winButton);
        f.Field("loseButton", &Game_UI::loseButton);
    }
};

}  // namespace game
