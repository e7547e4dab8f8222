/*
 * Declares the upgrade types' registration call; the registry is only forward-declared.
 */
#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

void RegisterUpgradesTypes(platform::TypeRegistry& r);

}  // namespace game
