/*
 * Holds the starting health that Tower copies in Awake, so several towers can share one record.
 */
#pragma once

#include "platform/data/Reflection.h"

namespace game {

class TowerData : public platform::DataAsset {
public:
    int healthPoints = 300;

    template <class F>
    static void Reflect(F& f) {
        f.Field("healthPoints", &TowerData::healthPoints);
    }
};

}  // namespace game
