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
// that leave the level. The windows that cover the game while it goes on underneath (the
// upgrade menu, the bonus-life offer, the settings and the privacy window) hold it paused while
// they are shown, so every way out of one, to whichever window, lets the game go on.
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
    // The scene the win window's button loads after scene `index`: the tutorial (1) and the
    // levels 2 to 4 go on to the next, 5 goes back to 4; any other scene plays again.
    static int NextLevelScene(int index);
    void Restart();
    // "No ad can be shown": the ads alert over the window that asked; its button goes back.
    void OpenAdsAlert();

    static void ShowGroup(platform::CanvasGroup* group, bool shown);
    // Whether the game stands while `type` is shown.
    static bool PausesTheGame(WindowType type);

    template <class F>
    static void Reflect(F& f) {
        f.Field("windows", &Game_UI::windows);
        f.Field("bonusLifeDisplay", &Game_UI::bonusLifeDisplay).Required();
        f.Field("winButton", &Game_UI::winButton).Required();
        f.Field("loseButton", &Game_UI::loseButton).Required();
        f.Field("adsAlertButton", &Game_UI::adsAlertButton).Required();
    }

private:
    void CloseAdsAlert();
    WindowType alertReturn = WindowType::Game;
};

}  // namespace game
