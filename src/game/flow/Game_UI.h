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
// Listens for its life (from Awake), its win, lose and ads alert buttons.
class Game_UI : public platform::Singleton<Game_UI> {
public:
    std::vector<platform::CanvasGroup*> windows;  // nine, in WindowType order
    BonusLifeDisplay* bonusLifeDisplay = nullptr;
    // Opened with the Upgrade window; set by the upgrade menu itself while it runs.
    UpgradeMenu* upgradeWindow = nullptr;
    platform::Button* winButton = nullptr;
    platform::Button* loseButton = nullptr;
    platform::Button* adsAlertButton = nullptr;  // closes the ads alert

    WindowType windowType = WindowType::Game;

    void Awake() override;
    void Start() override;
    void OpenWindow(WindowType type);
    void NextLevel();
    void Restart();
    // "No ad can be shown": the ads alert over the window that asked; its button goes back.
    void OpenAdsAlert();

    static void ShowGroup(platform::CanvasGroup* group, bool shown);

    template <class F>
    static void Reflect(F& f) {
        f.Field("windows", &Game_UI::windows);
        f.Field("bonusLifeDisplay", &Game_UI::bonusLifeDisplay);
        f.Field("winButton", &Game_UI::winButton);
        f.Field("loseButton", &Game_UI::loseButton);
        f.Field("adsAlertButton", &Game_UI::adsAlertButton);
    }

private:
    void CloseAdsAlert();
    WindowType alertReturn = WindowType::Game;
};

}  // namespace game
