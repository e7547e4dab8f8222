#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// The boot: once consent is given, waits one second and loads the tutorial or the first level.
class GameStarter : public platform::Behaviour {
public:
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
