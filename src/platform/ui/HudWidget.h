#pragma once

#include "platform/core/Behaviour.h"

namespace platform {

// Marks a screen widget as part of the HUD (the clock, the coins, a counter): widgets pinned to
// the world keep clear of its rectangle (see WorldAnchor::yieldToHud). It draws nothing itself.
class HudWidget : public Behaviour {
public:
    template <class F>
    static void Reflect(F&) {}
};

}  // namespace platform
