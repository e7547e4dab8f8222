#include "game/flow/GameStarter.h"

#include "game/flow/Analytics.h"
#include "game/flow/Game_UI.h"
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
    const int tutorial = active + 1;
    const int firstLevel = active + 2;
    if (platform::PlayerPrefs::GetInt("Tutorial", 0) != 1 && hasTutorial) {
        engine->LoadScene(tutorial);
        return;
    }
    // The tutorial's win counts as a level, so in a build with it level 2 is the first map.
    const int reached = SceneOfLevel(Analytics::levelNumber(), hasTutorial ? tutorial : firstLevel);
    // A tutorial already done is not played again: its level goes on at the first map.
    engine->LoadScene(reached == tutorial ? firstLevel : reached);
}

int GameStarter::SceneOfLevel(int levelNumber, int firstScene) {
    int scene = firstScene;
    int wins = levelNumber > 1 ? levelNumber - 1 : 0;
    // Up the story to its last two levels, then they alternate: only the parity counts.
    while (wins > 0 && scene >= 1 && scene < 4) {
        scene = Game_UI::NextLevelScene(scene);
        --wins;
    }
    if (wins % 2 == 1) scene = Game_UI::NextLevelScene(scene);
    return scene;
}

}  // namespace game
