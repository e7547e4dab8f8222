#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

// The side of a combatant.
enum class EntityType : int32_t { Friend = 0, Enemy = 1 };

// The side a shooter of `side` aims at.
inline EntityType OtherSide(EntityType side) {
    return side == EntityType::Friend ? EntityType::Enemy : EntityType::Friend;
}

}  // namespace game

template <>
struct platform::EnumNames<game::EntityType> {
    static constexpr platform::EnumName<game::EntityType> list[] = {
        {"Friend", game::EntityType::Friend},
        {"Enemy", game::EntityType::Enemy},
    };
};
