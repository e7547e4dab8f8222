/*
 * Plays a haptic preset through the engine's service, and does nothing without an engine or
 * service.
 */
#include "game/effects/Vibration.h"

#include "platform/core/Engine.h"

namespace game {

void Vibration::MadeVibration(platform::HapticType type) {
    platform::Engine* e = platform::Engine::Current();
    if (auto* h = e ? e->Service<platform::Haptics>() : nullptr) h->Play(type);
}

}  // namespace game
