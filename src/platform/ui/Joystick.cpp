#include "platform/ui/Joystick.h"

namespace platform {

void Joystick::Drag(Vector2 a) {
    float len = glm::length(a);
    if (len > 1) a /= len;
    if (len < deadZone) a = {0, 0};
    axes = a;
    if (!dragging) {
        dragging = true;
        OnDragging.Invoke(true);
    }
}

void Joystick::Release() {
    axes = {0, 0};
    if (dragging) {
        dragging = false;
        OnDragging.Invoke(false);
    }
}

}  // namespace platform
