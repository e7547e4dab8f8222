#include "game/flow/GameStarter.h"

#include "platform/core/Engine.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void GameStarter::Awake() {
    // Until consent is accepted or declined the consent panel holds the boot and starts the
    // load itself.
    if (platform::PlayerPrefs::GetInt(GDPR_SAVE, 0) != 0) LoadScene();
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
