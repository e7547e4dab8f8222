#pragma once

#include "platform/core/Engine.h"

namespace game {

// The hit feedback the player can switch off in the settings: numbers over hit enemies, the
// camera's shake, the flash of the tank's health bar, the count of enemies left. The settings
// window installs its own copy in the engine and keeps it in its save; without one (a bare
// world) everything is on.
struct FeedbackOptions {
    bool damageNumbers = true;
    bool cameraShake = true;
    bool healthFlash = true;
    bool enemyCounter = true;

    static const FeedbackOptions& Current() {
        static const FeedbackOptions allOn;
        const FeedbackOptions* installed = platform::Engine::CurrentService<FeedbackOptions>();
        return installed ? *installed : allOn;
    }
};

}  // namespace game
