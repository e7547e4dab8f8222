#pragma once

#include <cstdint>

namespace game {

enum class DeadType : int32_t { Stickman = 0, Vehicle = 1, Tower = 2 };

}  // namespace game
