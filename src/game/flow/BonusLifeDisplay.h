#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

class StatisticDisplay;

// The offer of one more life at the first defeat of a level, for a rewarded ad. The first
// answer holds: a decline while the ad plays ends the level and the ad's reward is dropped.
// Listens while enabled, its ad and close buttons.
class BonusLifeDisplay : public platform::Singleton<BonusLifeDisplay> {
public:
    platform::Button* adButton = nullptr;
    platform::Button* closeButton = nullptr;  // hidden until 2 s after the window opens
    platform::CanvasGroup* canvasGroup = nullptr;
    StatisticDisplay* statisticDisplay = nullptr;

    // Invoked when the bonus life is granted: the tank heals, the timer starts again.
    platform::Event<> GetLifeBonus;

    void ShowPanel(float alpha, bool flag);
    void GetBonusLife(bool bSuccsess);
    void ClosePanel();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("adButton", &BonusLifeDisplay::adButton).Required();
        f.Field("closeButton", &BonusLifeDisplay::closeButton).Required();
        f.Field("canvasGroup", &BonusLifeDisplay::canvasGroup).Required();
        f.Field("statisticDisplay", &BonusLifeDisplay::statisticDisplay).Required();
    }

private:
    void AskForAd();
    void SetCloseButtonShown(bool shown);
    platform::Routine ShowCloseButtonLater();

    platform::RoutineHandle closeButtonRoutine;
    bool offerOpen = false;  // shown and not yet answered
};

}  // namespace game
