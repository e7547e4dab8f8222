#pragma once

#include <cmath>
#include <cstdint>

namespace game {

// The tank's current stats, saved whole in "Player_Stats.json".
struct PlayerStats {
    // damagePoint is the share of every gun's damage that its shots carry, in percent: a new
    // tank's guns hit for their own damage. Files from before the guns read it hold 0.
    static constexpr int32_t kBaseDamage = 100;

    float speedPoint = 0;
    int32_t healthPoint = 0;
    int32_t damagePoint = kBaseDamage;

    // Values a save file may hold: a living, moving tank. Anything else is a damaged or edited
    // file, and the owners fall back on the tank's defaults.
    bool InRange() const {
        return std::isfinite(speedPoint) && speedPoint > 0 && speedPoint < 1000 &&
               healthPoint > 0 && damagePoint >= 0;
    }

    template <class F>
    static void Reflect(F& f) {
        f.Field("speedPoint", &PlayerStats::speedPoint);
        f.Field("healthPoint", &PlayerStats::healthPoint);
        f.Field("damagePoint", &PlayerStats::damagePoint);
    }
};

}  // namespace game
