#pragma once

#include "platform/core/Component.h"

namespace game {

// Marks a muzzle: its object's world position and rotation are where a shot starts.
class ShootPoint : public platform::Component {
public:
    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
