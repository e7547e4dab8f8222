/*
 * Activates the first `level` parts of a list, skipping null entries; a level beyond the list's
 * size is capped, and zero or less shows nothing.
 */
#include "game/player/MeshSwapper.h"

#include <algorithm>

namespace game {

void MeshSwapper::Show(const std::vector<platform::GameObject*>& parts, int level) {
    const int count = std::min(level, static_cast<int>(parts.size()));
    for (int i = 0; i < count; ++i)
        if (parts[i]) parts[i]->SetActive(true);
}

}  // namespace game
