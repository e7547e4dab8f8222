#pragma once

#include "platform/data/TypeRegistry.h"

namespace app {

// Every component and data asset type that scene and data files may name.
void RegisterTypes(platform::TypeRegistry& registry);

}  // namespace app
