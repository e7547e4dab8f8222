#pragma once

#include <cstdint>

namespace game {

enum class CharacterStates : int32_t {
    Idle = 0,
    Move = 1,
    Attack = 2,
    AimOnTarget = 3,
    Cooldown = 4,
    Pause = 5,
    Win = 6,
    Die = 7,
};

}  // namespace game
