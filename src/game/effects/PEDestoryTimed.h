#pragma once

#include "platform/core/Behaviour.h"

namespace game {

// A marker some particle effects carry; it does nothing.
class PEDestoryTimed : public platform::Behaviour {
public:
    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
