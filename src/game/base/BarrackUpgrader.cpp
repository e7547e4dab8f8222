/*
 * Sells barrack upgrades for coins paid in on a pad and keeps the resulting stats in a save file.
 * A tank standing still starts a payment, Paid records the coins handed over, and Upgrade raises
 * the level, price and unit stats, then announces and saves them. barrackStats.prise holds the
 * full price and wastedMoney the part already paid, while prise is what remains. The rifleman
 * variant also steps through barrack models and unit meshes.
 */
#include "game/base/BarrackUpgrader.h"

#include <algorithm>

#include "game/base/UnitPositionHandler.h"
#include "game/effects/PadFill.h"
#include "game/flow/Saver.h"
#include "game/units/BotData.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Text.h"

namespace game {

const BarrackData& BarrackUpgrader::Data() const {
    return *barrackData;
}

void BarrackUpgrader::Start() {
    // Loading comes first because the number of unit positions is read from the stats.
    Load();
    positionHandler->SetMaxPos(barrackStats.unitPosCount);
}

void BarrackUpgrader::Load() {
    bool loaded = Saver::LoadInto(Data().fileName, barrackStats);
    // A save with values out of range is dropped whole and treated like a missing one.
    if (loaded && !barrackStats.InRange()) {
        platform::Log::Warning("BarrackUpgrader: " + Data().fileName +
                               " holds values out of range; using defaults");
        loaded = false;
    }
    if (loaded) {
        // Part payments survive a restart: a price of 100 with 30 paid leaves 70 to pay.
        prise = barrackStats.prise - barrackStats.wastedMoney;
    } else {
        const BotData& bot = *botData;
        barrackStats = {};
        barrackStats.maxLevel = Data().maxLevel;
        barrackStats.prise = Data().prise;
        barrackStats.health = bot.healthPoints;
        barrackStats.speed = bot.movementSpeed;
        barrackStats.range = bot.triggerDistance;
        prise = Data().prise;
    }
    ShowPrise();
}

void BarrackUpgrader::Save() {
    Saver::Save(barrackStats, Data().fileName);
}

void BarrackUpgrader::ShowPrise() {
    priseText->text = platform::Format("{0}", prise);
    // The guard avoids dividing by a zero price. With 70 of 100 left, the pad is filled to 0.3.
    if (barrackStats.prise > 0)
        padFill->SetShare(1 - static_cast<float>(prise) / barrackStats.prise);
}

void BarrackUpgrader::OnTriggerStay(platform::Collider& other) {
    // One upgrade a visit: the pad stays taken until the tank leaves.
    if (!onPad && TankStandsStill(other)) BeginPayment(prise);
}

// Saves on each payment, so coins already handed over are not lost if the game closes before the
// upgrade.
void BarrackUpgrader::Paid(int coins) {
    barrackStats.wastedMoney += coins;
    ShowPrise();
    Save();
}

void BarrackUpgrader::RaiseLevel() {
    barrackStats.level = std::min(barrackStats.level + 1, BarrackStats::kMaxLevel);
    // The handler's position and the saved count grow together, so the next Start hands over the
    // same number. Once the data's limit is reached, further levels add no position.
    if (barrackStats.unitPosCount < Data().unitPosCount) {
        positionHandler->AddPosition();
        barrackStats.unitPosCount += 1;
    }
}

// Starts the next purchase: nothing paid yet, and the remainder equal to the new full price.
void BarrackUpgrader::RaisePrise() {
    barrackStats.wastedMoney = 0;
    barrackStats.prise =
        std::clamp(platform::GrowByPercent(barrackStats.prise, Data().prisePercent), 0,
                   BarrackStats::kMaxPrise);
    prise = barrackStats.prise;
}

void BarrackUpgrader::Upgrade() {
    RaiseLevel();
    RaisePrise();
    // Grows a stat by a percentage of its present value, so upgrades compound: 200 at 10 percent
    // becomes 220, then 242, up to kMaxStat.
    auto grow = [](float v, float percent) {
        return std::clamp(v + v * percent / 100, 0.0f, BarrackStats::kMaxStat);
    };
    barrackStats.health = grow(barrackStats.health, static_cast<float>(Data().upgradePercent));
    barrackStats.speed = grow(barrackStats.speed, 5);
    barrackStats.range = grow(barrackStats.range, 5);
    ShowPrise();
    OnStatsChanged.Invoke();
    // Saved last, so the file holds the new level, price and stats together.
    Save();
}

// Switches all models off before turning one on, so at most one shows; an index outside the list
// or an empty slot shows none.
void RiflemanBarrackUpgrader::ShowBarrack(int index) {
    for (platform::GameObject* b : barracks)
        if (b) b->SetActive(false);
    if (index >= 0 && index < static_cast<int>(barracks.size()) && barracks[index])
        barracks[index]->SetActive(true);
}

void RiflemanBarrackUpgrader::Load() {
    BarrackUpgrader::Load();
    // Brings the model and the listeners' mesh in line with the loaded levels, which are otherwise
    // applied only on an upgrade.
    ShowBarrack(barrackStats.barrackLevel);
    OnMeshChanged.Invoke(barrackStats.meshLevel);
}

void RiflemanBarrackUpgrader::Upgrade() {
    RaiseLevel();
    // The model level climbs from 0 to 1 to 2 and then stays, while later upgrades still raise
    // level, price and stats. The mesh level below follows the same rule.
    if (barrackStats.barrackLevel <= 1) {
        barrackStats.barrackLevel += 1;
        ShowBarrack(barrackStats.barrackLevel);
    }
    if (barrackStats.meshLevel <= 1) {
        barrackStats.meshLevel += 1;
        OnMeshChanged.Invoke(barrackStats.meshLevel);
    }
    RaisePrise();
    const float percent = static_cast<float>(Data().upgradePercent);
    barrackStats.health += barrackStats.health * percent / 100;
    barrackStats.speed += barrackStats.speed * 5 / 100;
    barrackStats.range += barrackStats.range * percent / 100;
    ShowPrise();
    OnStatsChanged.Invoke();
    Save();
}

}  // namespace game
