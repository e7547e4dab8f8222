#pragma once

#include "game/units/BarrackStats.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace game {

// On every allied unit: ties it to the barrack that produced it. Every upgrade of that barrack
// reaches the unit's behaviour through StatsChanged. The tie ends when the unit's object is
// disabled (it died and went back to its pool); the factory ties it again at the next production.
// Listens while tied to a barrack (SetUpgrader until disabled), its upgrader's OnStatsChanged.
class StatsHandler : public platform::Behaviour {
public:
    platform::Event<> StatsChanged;

    BarrackStatsSource* BarrackUpgrader() const { return barrackUpgrader; }
    bool HasUpgrader() const { return barrackUpgrader != nullptr; }
    // A copy of the barrack's record; the default record without a barrack.
    game::BarrackStats Stats() const;

    void SetUpgrader(BarrackStatsSource* upgrader);
    void OnDisable() override;

    template <class F>
    static void Reflect(F&) {}

private:
    void Reload();

    BarrackStatsSource* barrackUpgrader = nullptr;
};

}  // namespace game
