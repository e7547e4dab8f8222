#pragma once

#include "game/effects/MaterialSwapper.h"

namespace game {

// A vehicle's look: every mesh renderer of its hull, tracks and gun.
class VehicleMatSwapper : public RendererMatSwapper {};

}  // namespace game
