#pragma once

#include <string>

#include "game/upgrades/UpgradeRecords.h"
#include "platform/data/Reflection.h"

namespace game {

// How prices grow: after every upgrade but a type's first, by upAmount percent (rounded down).
// The three prices are tuning notes; no rule reads them.
class UpPriseData : public platform::DataAsset {
public:
    int HpPrise = 10;
    int speedPrise = 10;
    int damagePrise = 10;
    int upAmount = 10;  // percent

    template <class F>
    static void Reflect(F& f) {
        f.Field("HpPrise", &UpPriseData::HpPrise).Range(0, 1e6, "coins");
        f.Field("speedPrise", &UpPriseData::speedPrise).Range(0, 1e6, "coins");
        f.Field("damagePrise", &UpPriseData::damagePrise).Range(0, 1e6, "coins");
        f.Field("upAmount", &UpPriseData::upAmount).Range(0, 1000, "%");
    }
};

// One tank tier: what buying it costs and the name part of its tab's save file. The upgrade
// rules take the maximum levels from the records, not from here.
class TierUpgradeData : public platform::DataAsset {
public:
    int tier = 1;
    int tierBuyPrise = 0;
    int damageMaxLevel = 4;
    int speedMaxLevel = 3;
    int hpMaxLevel = 3;
    std::string tierFileName;
    int upgradeAmount = 0;

    // 0 (logged) for a value outside UpgradeType.
    int GetMaxLevel(UpgradeType upgradeType) const;
    int GetSpeedMaxLevel() const { return speedMaxLevel; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("tier", &TierUpgradeData::tier);
        f.Field("tierBuyPrise", &TierUpgradeData::tierBuyPrise).Range(0, 1e6, "coins");
        f.Field("damageMaxLevel", &TierUpgradeData::damageMaxLevel).Range(0, 100);
        f.Field("speedMaxLevel", &TierUpgradeData::speedMaxLevel).Range(0, 100);
        f.Field("hpMaxLevel", &TierUpgradeData::hpMaxLevel).Range(0, 100);
        f.Field("tierFileName", &TierUpgradeData::tierFileName);
        f.Field("upgradeAmount", &TierUpgradeData::upgradeAmount);
    }
};

}  // namespace game
