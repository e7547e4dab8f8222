#pragma once

#include <string>

#include "app/Options.h"

namespace app {

// Builds the navigation mesh of every scene but the boot into the folder of kept meshes
// (options.navmeshDir, or the build's), as each scene's first load would, so that the game ships
// them and a level's first load reads its mesh instead of building it. Each scene is loaded in a
// headless game of its own on a scratch data folder, which is removed afterwards; the player's
// saves are never touched. Returns how many meshes are kept, or -1 with `error` naming the scene
// that could not be loaded or whose mesh could not be kept.
int BakeNavMeshes(const Options& options, std::string& error);

}  // namespace app
