/*
 * Mirrors whether the ad service is playing an ad into a canvas group, hidden at start and then
 * polled each update.
 */
#include "game/ads/AdWaitingOverlay.h"

#include "game/flow/Game_UI.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"

namespace game {

void AdWaitingOverlay::Start() {
    service = platform::Engine::Current()->Service<platform::AdService>();
    Game_UI::ShowGroup(canvasGroup, false);
}

void AdWaitingOverlay::Update() {
    const bool playing = service && service->IsShowing();
    // The group is touched only when the state flips, not on each update.
    if (playing == shown) return;
    shown = playing;
    Game_UI::ShowGroup(canvasGroup, shown);
}

}  // namespace game
