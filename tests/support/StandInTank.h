#pragma once

#include "game/combat/BaseEntity.h"

namespace testing_support {

// Stands in for the player's tank where only its position matters: it registers itself as
// BaseEntity::Player() while it lives.
class StandInTank : public game::BaseEntity {
public:
    void Awake() override { ClaimPlayer(); }
};

}  // namespace testing_support
