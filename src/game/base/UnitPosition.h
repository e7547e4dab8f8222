#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// One parking place of a barrack. Its object is shown while the place is unlocked.
class UnitPosition : public platform::Behaviour {
public:
    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
