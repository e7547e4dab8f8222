#pragma once

#include "game/effects/MaterialSwapper.h"

namespace game {

// The soldier's look: the mesh renderers of its figure's parts.
class StickmanMatSwapper : public RendererMatSwapper {};

}  // namespace game
