#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// The boot: once consent is given, waits one second and loads the tutorial, or the level the
// player reached: the scene that the saved level number comes to by the win window's rule,
// counting from the first level played (the tutorial where the build has one).
class GameStarter : public platform::Behaviour {
public:
    // The scene of level `levelNumber` (1 the first level played, one more per win), the first
    // level played being scene `firstScene`. Any number of wins, in constant time.
    static int SceneOfLevel(int levelNumber, int firstScene);

    bool hasTutorial = true;
    bool meatBuild = false;
    // The consent preference; the consent panel of the ads folder writes it.
    static constexpr const char* GDPR_SAVE = "GDPR Accept";

    void Awake() override;
    // Starts the timed load; only the first call of a boot does anything.
    void LoadScene();

    template <class F>
    static void Reflect(F& f) {
        f.Field("hasTutorial", &GameStarter::hasTutorial);
        f.Field("meatBuild", &GameStarter::meatBuild);
    }

private:
    void LoadChosenScene();
    bool loadStarted = false;
};

}  // namespace game
