/*
 * Defines the character states with fixed numbers and pairs each with its text name.
 */
#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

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

// Stands outside game because a template can't be specialised from an unrelated namespace. The
// compiler doesn't compare this list with the enum, so a new state needs an entry in both.
template <>
struct platform::EnumNames<game::CharacterStates> {
    static constexpr platform::EnumName<game::CharacterStates> list[] = {
        {"Idle", game::CharacterStates::Idle},
        {"Move", game::CharacterStates::Move},
        {"Attack", game::CharacterStates::Attack},
        {"AimOnTarget", game::CharacterStates::AimOnTarget},
        {"Cooldown", game::CharacterStates::Cooldown},
        {"Pause", game::CharacterStates::Pause},
        {"Win", game::CharacterStates::Win},
        {"Die", game::CharacterStates::Die},
    };
};
