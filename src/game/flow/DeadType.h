/*
 * Tells three kinds of casualty apart by fixed int32 values, each paired with a text name in the
 * list below.
 */
#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

enum class DeadType : int32_t { Stickman = 0, Vehicle = 1, Tower = 2 };

}  // namespace game

template <>
struct platform::EnumNames<game::DeadType> {
    static constexpr platform::EnumName<game::DeadType> list[] = {
        {"Stickman", game::DeadType::Stickman},
        {"Vehicle", game::DeadType::Vehicle},
        {"Tower", game::DeadType::Tower},
    };
};
