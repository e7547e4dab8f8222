#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace game {

// The battle pad's sign over it: what the pad does and how many units wait to be sent
// ("SEND ARMY: 3 READY"), that a barrack makes them while none waits, and that the army is
// out while it fights. Read from the army command twice a second; made again only on change.
class ArmyPadLabel : public platform::Behaviour {
public:
    platform::Text* label = nullptr;

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("label", &ArmyPadLabel::label).Required();
    }

private:
    platform::Routine Refresh();
    void Show();
    int shownParked = -1;
    bool shownFighting = false;
};

}  // namespace game
