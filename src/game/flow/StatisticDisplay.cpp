/*
 * Shows and hides the counts by switching the canvas group's opacity between 0 and 1.
 */
#include "game/flow/StatisticDisplay.h"

#include "platform/core/Format.h"
#include "platform/core/GameObject.h"

namespace game {

void StatisticDisplay::Awake() {
    Singleton::Awake();
    canvasGroup = GetComponent<platform::CanvasGroup>();
    // Without a canvas group there is nothing to fade: the texts are still filled, and hiding has
    // no effect.
    if (canvasGroup) canvasGroup->alpha = 0;
}

void StatisticDisplay::ShowStatistic(int soldier, int vehicle, int tower) {
    if (canvasGroup) canvasGroup->alpha = 1;
    soldierText->text = platform::Format("{0}", soldier);
    vehicleText->text = platform::Format("{0}", vehicle);
    towerText->text = platform::Format("{0}", tower);
}

void StatisticDisplay::HideStatistic() {
    if (canvasGroup) canvasGroup->alpha = 0;
}

}  // namespace game
