/*
 * Declares the registration call for the barrack and unit production components.
 */
#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

void RegisterBaseTypes(platform::TypeRegistry& r);

}  // namespace game
