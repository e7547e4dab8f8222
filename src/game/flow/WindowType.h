#pragma once

#include <cstdint>

namespace game {

// Also the index into Game_UI's window array.
enum class WindowType : int32_t {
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
