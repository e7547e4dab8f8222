#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// The Animator component and the AnimationClip and AnimatorController data assets, under those
// names.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace platform
