#include "game/flow/Game_UI.h"

#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace game {

void Game_UI::ShowGroup(platform::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void Game_UI::Awake() {
    Singleton::Awake();
    winButton->onClick.Subscribe(this, &Game_UI::NextLevel);
    loseButton->onClick.Subscribe(this, &Game_UI::Restart);
    adsAlertButton->onClick.Subscribe(this, &Game_UI::CloseAdsAlert);
}

void Game_UI::Start() {
    OpenWindow(WindowType::Game);
}

void Game_UI::OpenAdsAlert() {
    if (windowType == WindowType::AdsAlert) return;
    alertReturn = windowType;
    OpenWindow(WindowType::AdsAlert);
}

void Game_UI::CloseAdsAlert() {
    if (windowType == WindowType::AdsAlert) OpenWindow(alertReturn);
}

bool Game_UI::PausesTheGame(WindowType type) {
    switch (type) {
        case WindowType::Upgrade:
        case WindowType::BonusLife:
        case WindowType::AdsAlert:  // over the upgrade menu or the bonus-life offer
        case WindowType::Settings:
        case WindowType::GDPR:
            return true;
        default:
            return false;
    }
}

void Game_UI::OpenWindow(WindowType type) {
    const WindowType before = windowType;
    windowType = type;
    // The menu hears that it left before the game goes on, so no frame of play sees it open.
    if (before == WindowType::Upgrade && type != WindowType::Upgrade && upgradeWindow)
        upgradeWindow->UpgradeWindowClosed();
    if (PauseManager* pause = PauseManager::Instance())
        pause->Hold(PauseSource::Window, PausesTheGame(type));
    for (platform::CanvasGroup* w : windows) ShowGroup(w, false);
    size_t index = static_cast<size_t>(type);
    if (index < windows.size())
        ShowGroup(windows[index], true);
    else
        platform::Log::Error("Game_UI: no window for type " + std::to_string(index));
    if (type == WindowType::BonusLife) bonusLifeDisplay->ShowPanel(1, true);
    if (type == WindowType::Upgrade && upgradeWindow) upgradeWindow->OpenUpgradeMenu();
}

void Game_UI::Restart() {
    platform::Engine* e = platform::Engine::Current();
    e->LoadScene(e->GetActiveScene()->buildIndex());
}

int Game_UI::NextLevelScene(int index) {
    // The story runs tutorial 1, levels 2 to 5, then 4 and 5 by turns. Any other scene with a
    // win window (the promotional build, the combat test ground) has no next level in the
    // list: it plays again rather than ask for a scene that is not there.
    if (index >= 1 && index <= 4) return index + 1;
    if (index == 5) return 4;
    return index;
}

void Game_UI::NextLevel() {
    platform::Engine* e = platform::Engine::Current();
    e->LoadScene(NextLevelScene(e->GetActiveScene()->buildIndex()));
}

}  // namespace game
