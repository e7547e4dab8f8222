/*
 * Declares a singleton panel of three numbers, filled and revealed by one call and hidden by
 * another.
 */
#pragma once

#include "platform/core/Singleton.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace game {

// The end-of-level counts. Transparent until shown; showing touches only the opacity.
class StatisticDisplay : public platform::Singleton<StatisticDisplay> {
public:
    platform::Text* soldierText = nullptr;
    platform::Text* vehicleText = nullptr;
    platform::Text* towerText = nullptr;

    void Awake() override;
    void ShowStatistic(int soldier, int vehicle, int tower);
    void HideStatistic();

    template <class F>
    static void Reflect(F& f) {
        // The three texts are required because ShowStatistic writes through them without a null
        // check.
        f.Field("soldierText", &StatisticDisplay::soldierText).Required();
        f.Field("vehicleText", &StatisticDisplay::vehicleText).Required();
        f.Field("towerText", &StatisticDisplay::towerText).Required();
    }

private:
    // Found on the same object in Awake rather than set from data; null when the object has none.
    platform::CanvasGroup* canvasGroup = nullptr;
};

}  // namespace game
