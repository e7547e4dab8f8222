#pragma once

#include <string>

#include "game/flow/WindowType.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"

namespace game {

class GameStateHandler;
class Game_UI;

// Asked at a level's end until answered once, whatever the answer; opens the end window after.
// Listens for its life (from Awake), its exit, not-very and excellent buttons.
class RateUsPanel : public platform::Behaviour {
public:
    platform::Button* exitButton = nullptr;
    platform::Button* notVeryButton = nullptr;
    platform::Button* excellentButton = nullptr;
    std::string storePage = "https://tankstudio.games/store/tank-game";

    WindowType windowType() const;

    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("exitButton", &RateUsPanel::exitButton).Required();
        f.Field("notVeryButton", &RateUsPanel::notVeryButton).Required();
        f.Field("excellentButton", &RateUsPanel::excellentButton).Required();
        f.Field("storePage", &RateUsPanel::storePage);
    }

private:
    void Exit() { Answer(0); }
    void DontRate() { Answer(1); }
    void RateUs();
    void Answer(int result);

    GameStateHandler* stateHandler = nullptr;
    Game_UI* gameUI = nullptr;
};

}  // namespace game
