/*
 * Fetches the joystick once at wake, after the singleton's own Awake has run.
 */
#include "game/player/TouchInput.h"

#include "platform/core/GameObject.h"

namespace game {

void TouchInput::Awake() {
    Singleton::Awake();
    joystick = gameObject()->GetComponentInChildren<platform::Joystick>(true);
}

}  // namespace game
