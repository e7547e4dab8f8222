#pragma once

#include "platform/core/Behaviour.h"

namespace game {

class GDPRManager;

// The boot: once consent is given, waits one second and loads the tutorial or the first level.
class GameStarter : public platform::Behaviour {
public:
    bool hasTutorial = true;
    bool meatBuild = false;
    GDPRManager* gdprManager = nullptr;

    void Awake() override;
    // Starts the timed load; only the first call of a boot does anything.
    void LoadScene();

    template <class F>
    static void Reflect(F& f) {
        f.Field("hasTutorial", &GameStarter::hasTutorial);
        f.Field("meatBuild", &GameStarter::meatBuild);
        f.Field("GDPRManager", &GameStarter::gdprManager);
    }

private:
    void LoadChosenScene();
    bool loadStarted = false;
};

}  // namespace game
