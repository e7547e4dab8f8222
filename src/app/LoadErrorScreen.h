#pragma once

#include <string>

#include "platform/core/Engine.h"

namespace app {

// What the window shows when a level could not be loaded: the game cannot go on from the scene
// it was leaving, so a screen over it says so and why, until the player closes the window.
void ShowLoadError(platform::Engine& engine, const std::string& why);

}  // namespace app
