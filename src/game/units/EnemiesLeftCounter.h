#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace game {

// The HUD's count of living enemies ("ENEMIES 12"), summed over the enemy handler's groups
// twice a second; empty while the settings switch it off or the level has no groups.
class EnemiesLeftCounter : public platform::Behaviour {
public:
    platform::Text* label = nullptr;

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("label", &EnemiesLeftCounter::label).Required();
    }

    // Living enemies in every registered group.
    static int Count();

private:
    platform::Routine Refresh();
    void Show();
    int shownCount = -2;  // -1: hidden
};

}  // namespace game
