/*
 * Plays a haptic preset through the current engine's service, or nothing without one.
 */
#include "game/effects/Vibration.h"

#include "platform/core/Engine.h"

namespace game {

void Vibration::MadeVibration(platform::HapticType type) {
    if (auto* h = platform::Engine::CurrentService<platform::Haptics>()) h->Play(type);
}

}  // namespace game
