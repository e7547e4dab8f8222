#pragma once

#include "platform/core/Behaviour.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
class AdService;
}

namespace game {

// "AD PLAYING...": shown over everything, taking every tap, while the ad service plays an ad,
// so the player sees that the reward is on its way.
class AdWaitingOverlay : public platform::Behaviour {
public:
    platform::CanvasGroup* canvasGroup = nullptr;

    void Start() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("canvasGroup", &AdWaitingOverlay::canvasGroup).Required();
    }

private:
    platform::AdService* service = nullptr;
    bool shown = false;
};

}  // namespace game
