/*
 * Passes the barrack's change event on to the unit, moving the subscription whenever the barrack
 * is replaced.
 */
#include "game/units/StatsHandler.h"

namespace game {

BarrackStats StatsHandler::Stats() const {
    return barrackUpgrader ? barrackUpgrader->BarrackStats() : game::BarrackStats{};
}

void StatsHandler::SetUpgrader(BarrackStatsSource* upgrader) {
    // Leaving the old barrack first keeps a single subscription when the same one is set again;
    // null only unties.
    if (barrackUpgrader) barrackUpgrader->OnStatsChanged.Unsubscribe(this, &StatsHandler::Reload);
    barrackUpgrader = upgrader;
    if (barrackUpgrader) barrackUpgrader->OnStatsChanged.Subscribe(this, &StatsHandler::Reload);
}

void StatsHandler::OnDisable() {
    if (barrackUpgrader) barrackUpgrader->OnStatsChanged.Unsubscribe(this, &StatsHandler::Reload);
}

void StatsHandler::Reload() {
    StatsChanged.Invoke();
}

}  // namespace game
