#include "game/flow/GameStarter.h"

#include "game/ads/GDPRManager.h"
#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void GameStarter::Awake() {
    if (gdprManager && gdprManager->IsAcceptGDPR()) LoadScene();
}

void GameStarter::LoadScene() {
    if (loadStarted) return;
    loadStarted = true;
    platform::Engine::Current()->After(1000, [this] { LoadChosenScene(); });
}

void GameStarter::LoadChosenScene() {
    platform::Engine* engine = platform::Engine::Current();
    int active = engine->GetActiveScene() ? engine->GetActiveScene()->buildIndex() : 0;
    if (meatBuild) {
        engine->LoadScene(6);
        return;
    }
    if (platform::PlayerPrefs::GetInt("Tutorial", 0) != 1 && hasTutorial)
        engine->LoadScene(active + 1);
    else
        engine->LoadScene(active + 2);
}

}  // namespace game
