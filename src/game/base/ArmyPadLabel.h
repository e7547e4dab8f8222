#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace game {

class BarracksBuilder;

// The battle pad's sign over it: what the pad does and how many units wait to be sent
// ("SEND ARMY: 3 READY"); while none waits, that a built barrack is making them or that a
// barrack must be built first; and that the army is out while it fights. Read from the army
// command and the barracks twice a second; made again only on change. The barracks are those
// standing in the scene when the sign starts (a level's are part of its scene).
class ArmyPadLabel : public platform::Behaviour {
public:
    platform::Text* label = nullptr;

    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("label", &ArmyPadLabel::label).Required();
    }

private:
    enum class Sign { None, Ready, Fighting, Coming, Empty };

    platform::Routine Refresh();
    void Show();
    std::vector<BarracksBuilder*> barracks;
    Sign shown = Sign::None;
    int shownParked = -1;
};

}  // namespace game
