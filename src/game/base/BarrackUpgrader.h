#pragma once

#include "game/base/UnitPositionHandler.h"
#include "game/units/BotData.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <vector>

#include "game/combat/StandOnPad.h"
#include "game/effects/PadFill.h"
#include "game/units/BarrackStats.h"
#include "platform/core/Behaviour.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class BotData;
class UnitPositionHandler;

// A built barrack's upgrade area. Upgrades are paid like construction while the tank stands
// still in the area, one upgrade per visit; each raises the level, unlocks one more parking
// place up to the barrack's most, makes the next upgrade dearer and the units tougher and
// faster. The record is saved in the barrack data's file after every payment; the units read
// it through their StatsHandler and reload it on OnStatsChanged.
class BarrackUpgrader : public StandOnPad, public BarrackStatsSource {
public:
    platform::Text* priseText = nullptr;  // coins still due for the current upgrade
    PadFill* padFill = nullptr;           // the share of it paid, on the pad
    const BarrackData* barrackData = nullptr;
    const BotData* botData = nullptr;  // the unit's, for the first stats
    UnitPositionHandler* positionHandler = nullptr;

    int Prise() const { return prise; }
    bool InBuildProgress() const { return onPad; }

    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;

    virtual void Upgrade();
    virtual void Load();

    template <class F>
    static void Reflect(F& f) {
        f.Field("priseText", &BarrackUpgrader::priseText).Required();
        f.Field("padFill", &BarrackUpgrader::padFill).Required();
        f.Field("barrackData", &BarrackUpgrader::barrackData).Required();
        f.Field("botData", &BarrackUpgrader::botData).Required();
        f.Field("positionHandler", &BarrackUpgrader::positionHandler).Required();
    }

protected:
    const BarrackData& Data() const;
    void Save();
    void ShowPrise();
    // Level, parking place and price: the steps every kind of barrack shares.
    void RaiseLevel();
    void RaisePrise();
    void Paid(int coins) override;
    void PaidInFull() override { Upgrade(); }

    int prise = 0;
};

// The rifleman barrack: its first two upgrades also change the building's model and its units'
// look; its units' range grows by the upgrade percentage.
class RiflemanBarrackUpgrader : public BarrackUpgrader {
public:
    std::vector<platform::GameObject*> barracks;  // the building's models, by barrackLevel

    int MeshLevel() const { return barrackStats.meshLevel; }

    void Upgrade() override;
    void Load() override;

    template <class F>
    static void Reflect(F& f) {
        BarrackUpgrader::Reflect(f);
        f.Field("barracks", &RiflemanBarrackUpgrader::barracks);
    }

private:
    void ShowBarrack(int index);
};

}  // namespace game
