#pragma once

#include <cstdint>

namespace game {

enum class GameState : int32_t { Game = 0, Attack = 1, OnUpgrade = 2, Win = 3, Lose = 4 };

}  // namespace game
