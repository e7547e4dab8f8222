#include "game/player/RegisterWeaponTypes.h"

// The test worlds register the app's types; the weapon types join them here, before any test
// runs, so every prefab that carries a gun or a turret loads in every test. Registering a name
// again replaces it, so this stays harmless once the app's list names these types too.
namespace {
const bool registered = [] {
    game::RegisterWeaponTypes(platform::TypeRegistry::Global());
    return true;
}();
}  // namespace
