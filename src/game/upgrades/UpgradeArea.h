#pragma once

#include "game/combat/StandOnPad.h"
#include "game/effects/PadFill.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"

namespace game {

class Game_UI;
class UpgradePanel;

// The trigger at the base that opens the upgrade window: while the tank stays inside, a small
// slider fills (0.01 per 0.01 s of real time, at most one step a frame, up to 0.45); full, it
// opens the window. Leaving cancels. Once per visit: after the window closes, the tank must
// leave and come back. Once the level is won or lost the full bar opens nothing.
class UpgradeArea : public StandOnPad {
public:
    static constexpr float kFull = 0.45f;
    static constexpr float kStep = 0.01f;
    static constexpr float kStepSeconds = 0.01f;

    platform::Slider* slider = nullptr;
    platform::CanvasGroup* sliderGroup = nullptr;
    PadFill* padFill = nullptr;  // the fill drawn on the area itself

    bool PlayerInArea() const { return onPad; }

    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("slider", &UpgradeArea::slider).Required();
        f.Field("sliderGroup", &UpgradeArea::sliderGroup).Required();
        f.Field("padFill", &UpgradeArea::padFill).Required();
    }

protected:
    void ShowFill(float share, bool shown) override;
    void Filled() override;

private:
    static bool LevelOver();

    UpgradePanel* upgradePanel = nullptr;
    Game_UI* gameUI = nullptr;
};

}  // namespace game
