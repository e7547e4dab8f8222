/*
 * Numbers the level's windows and gives each number a text name through EnumNames.
 */
#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

// Also the index into Game_UI's window array.
enum class WindowType : int32_t {
    // The values run from 0 to 8 without a gap and must match the array's order: opening Lose
    // shows windows[7].
    Game = 0,
    Upgrade = 1,
    BonusLife = 2,
    AdsAlert = 3,
    RateUs = 4,
    Settings = 5,
    GDPR = 6,
    Lose = 7,
    Win = 8,
};

}  // namespace game

// Kept by hand beside the enum, so a new window needs an entry in both lists.
template <>
struct platform::EnumNames<game::WindowType> {
    static constexpr platform::EnumName<game::WindowType> list[] = {
        {"Game", game::WindowType::Game},
        {"Upgrade", game::WindowType::Upgrade},
        {"BonusLife", game::WindowType::BonusLife},
        {"AdsAlert", game::WindowType::AdsAlert},
        {"RateUs", game::WindowType::RateUs},
        {"Settings", game::WindowType::Settings},
        {"GDPR", game::WindowType::GDPR},
        {"Lose", game::WindowType::Lose},
        {"Win", game::WindowType::Win},
    };
};
