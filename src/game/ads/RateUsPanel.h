#pragma once

#include <string>

#include "game/ads/WebLinks.h"
#include "game/flow/WindowType.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"

namespace game {

class GameStateHandler;
class Game_UI;

// Asked at a level's end until answered once, whatever the answer; opens the end window after.
// "Later" is no answer: it opens the end window and the question comes back at the next end.
// Listens for its life (from Awake), its exit, not-very, excellent and later buttons.
class RateUsPanel : public platform::Behaviour {
public:
    platform::Button* exitButton = nullptr;
    platform::Button* notVeryButton = nullptr;
    platform::Button* excellentButton = nullptr;
    platform::Button* laterButton = nullptr;
    const WebLinks* links = nullptr;  // the store page

    WindowType windowType() const;

    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("exitButton", &RateUsPanel::exitButton).Required();
        f.Field("notVeryButton", &RateUsPanel::notVeryButton).Required();
        f.Field("excellentButton", &RateUsPanel::excellentButton).Required();
        f.Field("laterButton", &RateUsPanel::laterButton).Required();
        f.Field("links", &RateUsPanel::links).Required();
    }

private:
    void Exit() { Answer(0); }
    void DontRate() { Answer(1); }
    void RateUs();
    void Later();
    void Answer(int result);

    // Both stay null until Start runs, and afterwards if no instance exists, so each use checks
    // them first.
    GameStateHandler* stateHandler = nullptr;
    Game_UI* gameUI = nullptr;
};

}  // namespace game
