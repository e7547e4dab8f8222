#pragma once

#include "platform/data/TypeRegistry.h"

namespace platform {

// The widgets: rect transforms, canvas groups, buttons, sliders, images, texts, the joystick.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace platform
