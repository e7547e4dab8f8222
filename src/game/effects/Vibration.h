#pragma once

#include "platform/services/Haptics.h"

namespace game {

// Haptic feedback by preset; the stored vibration setting is not consulted.
class Vibration {
public:
    static void MadeVibration(platform::HapticType type);
};

}  // namespace game
