#pragma once

#include <cstdint>

namespace game {

// The tank's current stats, saved whole in "Player_Stats.json".
struct PlayerStats {
    float speedPoint = 0;
    int32_t healthPoint = 0;
    int32_t damagePoint = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &PlayerStats::speedPoint);
        f.Field("healthPoint", &PlayerStats::healthPoint);
        f.Field("damagePoint", &PlayerStats::damagePoint);
    }
};

}  // namespace game
