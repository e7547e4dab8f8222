/*
 * Names the states GameStateHandler switches between. Their int32 values are fixed, and each has a
 * row in the name list, as a new state would need.
 */
#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

enum class GameState : int32_t { Game = 0, Attack = 1, OnUpgrade = 2, Win = 3, Lose = 4 };

}  // namespace game

template <>
struct platform::EnumNames<game::GameState> {
    static constexpr platform::EnumName<game::GameState> list[] = {
        {"Game", game::GameState::Game},           {"Attack", game::GameState::Attack},
        {"OnUpgrade", game::GameState::OnUpgrade}, {"Win", game::GameState::Win},
        {"Lose", game::GameState::Lose},
    };
};
