#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

enum class GameState : int32_t { Game = 0, Attack = 1, OnUpgrade = 2, Win = 3, Lose = 4 };

// Why a level was lost; the bonus-life offer and the lose window tell the player.
enum class LoseReason : int32_t { None = 0, TimeUp = 1, TankDestroyed = 2 };

}  // namespace game

template <>
struct platform::EnumNames<game::GameState> {
    static constexpr platform::EnumName<game::GameState> list[] = {
        {"Game", game::GameState::Game},           {"Attack", game::GameState::Attack},
        {"OnUpgrade", game::GameState::OnUpgrade}, {"Win", game::GameState::Win},
        {"Lose", game::GameState::Lose},
    };
};
