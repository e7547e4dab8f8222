/*
 * Enters the upgrade window's assets and components in the type registry, each under a string
 * equal to its class name. Data assets go through RegisterAsset and behaviours through
 * RegisterComponent.
 */
#include "game/upgrades/RegisterUpgradesTypes.h"

#include "game/upgrades/SwapTierPanel.h"
#include "game/upgrades/UpgradeArea.h"
#include "game/upgrades/UpgradeBar.h"
#include "game/upgrades/UpgradeData.h"
#include "game/upgrades/UpgradePanel.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterUpgradesTypes(platform::TypeRegistry& r) {
    r.RegisterAsset<UpPriseData>("UpPriseData");
    r.RegisterAsset<TierUpgradeData>("TierUpgradeData");
    r.RegisterComponent<UpgradePanel>("UpgradePanel");
    r.RegisterComponent<UpgradeBar>("UpgradeBar");
    // The three derived bars add no members and inherit the static Reflect() of UpgradeBar. They
    // still need entries of their own, because the window's objects name them by class; the
    // derived buttons and sliders below work the same way.
    r.RegisterComponent<HealthUpBar>("HealthUpBar");
    r.RegisterComponent<DamageUpBar>("DamageUpBar");
    r.RegisterComponent<SpeedUpBar>("SpeedUpBar");
    r.RegisterComponent<BaseUpgradeButton>("BaseUpgradeButton");
    r.RegisterComponent<HP_Up_Button>("HP_Up_Button");
    r.RegisterComponent<Damage_Up_Button>("Damage_Up_Button");
    r.RegisterComponent<Speed_Up_Button>("Speed_Up_Button");
    r.RegisterComponent<BaseUpgradeSlider>("BaseUpgradeSlider");
    r.RegisterComponent<HPLvlSlider>("HPLvlSlider");
    r.RegisterComponent<DamageLvlSlider>("DamageLvlSlider");
    r.RegisterComponent<SpeedLvlSlider>("SpeedLvlSlider");
    r.RegisterComponent<SwapTierPanel>("SwapTierPanel");
    r.RegisterComponent<TierButton>("TierButton");
    r.RegisterComponent<UpgradeArea>("UpgradeArea");
}

}  // namespace game
