#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/Event.h"
#include "platform/data/Reflection.h"

namespace game {

// Tuned values of one barrack kind. The upgrade price grows by `prisePercent` per upgrade, unit
// health by `upgradePercent`.
class BarrackData : public platform::DataAsset {
public:
    int32_t prise = 100;  // coins, the first upgrade
    int32_t maxLevel = 10;
    int32_t unitPosCount = 3;  // the most parking places the barrack can unlock
    int32_t prisePercent = 50;
    int32_t upgradePercent = 10;
    std::string fileName;  // the barrack's save file; unique per barrack

    template <class F>
    static void Reflect(F& f) {
        f.Field("prise", &BarrackData::prise);
        f.Field("maxLevel", &BarrackData::maxLevel);
        f.Field("unitPosCount", &BarrackData::unitPosCount);
        f.Field("prisePercent", &BarrackData::prisePercent);
        f.Field("upgradePercent", &BarrackData::upgradePercent);
        f.Field("fileName", &BarrackData::fileName);
    }
};

// A barrack's state, saved whole in its BarrackData file and read by every unit it produced.
struct BarrackStats {
    int32_t maxLevel = 0;  // only stored
    int32_t level = 1;
    int32_t subLevel = 0;  // only stored
    int32_t unitPosCount = 1;
    int32_t barrackLevel = 0;  // building model index
    int32_t meshLevel = 0;     // unit model index
    int32_t wastedMoney = 0;   // coins paid towards the current upgrade
    int32_t prise = 0;         // full price of the current upgrade
    float health = 0;
    float speed = 0;  // units per second
    float range = 0;

    // Prices and levels far beyond any played game, so the arithmetic on them never overflows.
    static constexpr int32_t kMaxPrise = 1'000'000'000;
    static constexpr int32_t kMaxLevel = 1'000'000;
    static constexpr float kMaxStat = 1e9f;

    // A saved record is used only when every value lies in its range.
    bool InRange() const {
        auto stat = [](float v) { return std::isfinite(v) && v >= 0 && v <= kMaxStat; };
        return level >= 1 && level <= kMaxLevel && subLevel >= 0 && subLevel <= kMaxLevel &&
               unitPosCount >= 0 && unitPosCount <= kMaxLevel && barrackLevel >= 0 &&
               barrackLevel <= kMaxLevel && meshLevel >= 0 && meshLevel <= kMaxLevel &&
               prise >= 0 && prise <= kMaxPrise && wastedMoney >= 0 && wastedMoney <= prise &&
               stat(health) && stat(speed) && stat(range);
    }

    template <class F>
    static void Reflect(F& f) {
        f.Field("maxLevel", &BarrackStats::maxLevel);
        f.Field("level", &BarrackStats::level);
        f.Field("subLevel", &BarrackStats::subLevel);
        f.Field("unitPosCount", &BarrackStats::unitPosCount);
        f.Field("barrackLevel", &BarrackStats::barrackLevel);
        f.Field("meshLevel", &BarrackStats::meshLevel);
        f.Field("wastedMoney", &BarrackStats::wastedMoney);
        f.Field("prise", &BarrackStats::prise);
        f.Field("health", &BarrackStats::health);
        f.Field("speed", &BarrackStats::speed);
        f.Field("range", &BarrackStats::range);
    }
};

// What a unit sees of the barrack that produced it: the stats and their change reports. The
// barrack's upgrader (one floor up) provides it, so units never reach into the base.
class BarrackStatsSource {
public:
    virtual ~BarrackStatsSource() = default;

    const game::BarrackStats& BarrackStats() const { return barrackStats; }
    platform::Event<> OnStatsChanged;    // after each upgrade
    platform::Event<int> OnMeshChanged;  // the new unit model index

protected:
    game::BarrackStats barrackStats;
};

}  // namespace game
