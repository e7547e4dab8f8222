#pragma once

#include <cstdint>

namespace game {

// The side of a combatant.
enum class EntityType : int32_t { Friend = 0, Enemy = 1 };

// The side a shooter of `side` aims at.
inline EntityType OtherSide(EntityType side) {
    return side == EntityType::Friend ? EntityType::Enemy : EntityType::Friend;
}

}  // namespace game
