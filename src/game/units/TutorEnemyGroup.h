#pragma once

#include "game/units/EnemyGroup.h"

namespace game {

// A group of the tutorial: registers like any group but never hides its members.
class TutorEnemyGroup : public EnemyGroup {
public:
    void Start() override;

    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
