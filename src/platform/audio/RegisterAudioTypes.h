#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// AudioClip (data asset), AudioSource and AudioListener (components).
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace platform
