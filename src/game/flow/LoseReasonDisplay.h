#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace game {

class GameStateHandler;

// Tells the player why the level was lost ("TIME IS UP", "YOUR TANK WAS DESTROYED") on the
// bonus-life offer and the lose window, with a short tip that fits the reason: out of time,
// build barracks and send the army; destroyed, upgrade the tank. Filled at every defeat.
// Listens for its life (from Start), the game state's OnDefeated and the string table's change
// of language.
class LoseReasonDisplay : public platform::Behaviour {
public:
    platform::Text* reasonText = nullptr;
    platform::Text* tipText = nullptr;  // optional

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("reasonText", &LoseReasonDisplay::reasonText).Required();
        f.Field("tipText", &LoseReasonDisplay::tipText);
    }

private:
    void Show();
    GameStateHandler* stateHandler = nullptr;
};

}  // namespace game
