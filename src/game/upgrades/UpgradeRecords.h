#pragma once

#include <cstdint>

#include "platform/data/EnumNames.h"

namespace game {

// Also the index of a type wherever types are listed.
enum class UpgradeType : int32_t { Health = 0, Damage = 1, Speed = 2 };

// One upgrade type's progress, saved whole in its own file after every change. Field order is
// the file's member order.
struct UpgradeStats {
    int32_t prise = 10;  // coins the next upgrade costs
    int32_t level = 1;   // from 1; at maxLevel the type can no longer be bought
    int32_t maxLevel = 3;
    int32_t subLevel = 0;       // 0 below maxLevel; upgrades made from the one reaching it on
    int32_t pointToTier = 1;    // 1 + upgrades of this type since the last tier change
    int32_t upgradesCount = 0;  // every upgrade ever made; never reset

    // Values a save file may hold; anything else is a damaged or edited file.
    bool InRange() const {
        return prise >= 0 && level >= 1 && maxLevel >= 1 && subLevel >= 0 && pointToTier >= 1 &&
               upgradesCount >= 0;
    }

    template <class F>
    static void Reflect(F& f) {
        f.Field("prise", &UpgradeStats::prise);
        f.Field("level", &UpgradeStats::level);
        f.Field("maxLevel", &UpgradeStats::maxLevel);
        f.Field("subLevel", &UpgradeStats::subLevel);
        f.Field("pointToTier", &UpgradeStats::pointToTier);
        f.Field("upgradesCount", &UpgradeStats::upgradesCount);
    }
};

// A set of prices per type carried by each bar; no rule reads it.
struct PriseStats {
    int32_t damagePrise = 0;
    int32_t speedPrise = 0;
    int32_t hpPrise = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("damagePrise", &PriseStats::damagePrise);
        f.Field("speedPrise", &PriseStats::speedPrise);
        f.Field("hpPrise", &PriseStats::hpPrise);
    }
};

}  // namespace game

template <>
struct platform::EnumNames<game::UpgradeType> {
    static constexpr platform::EnumName<game::UpgradeType> list[] = {
        {"Health", game::UpgradeType::Health},
        {"Damage", game::UpgradeType::Damage},
        {"Speed", game::UpgradeType::Speed},
    };
};
