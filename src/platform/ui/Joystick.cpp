#include "platform/ui/Joystick.h"

#include "platform/ui/WidgetObserver.h"

namespace platform {

void Joystick::Drag(Vector2 a) {
    float len = glm::length(a);
    // The slack keeps clamping idempotent: axes clamped once (a length within rounding of 1)
    // pass unchanged, so a recorded drag replays to the very same axes.
    if (len > 1 + 1e-6f) a /= len;
    if (len < deadZone) a = {0, 0};
    axes = a;
    const bool starts = !dragging;
    if (WidgetObserver* o = WidgetObserver::Current()) o->Dragged(*this, axes, starts);
    if (starts) {
        dragging = true;
        OnDragging.Invoke(true);
    }
}

void Joystick::Release() {
    if (dragging)
        if (WidgetObserver* o = WidgetObserver::Current()) o->Released(*this);
    Stop();
}

void Joystick::Stop() {
    axes = {0, 0};
    if (dragging) {
        dragging = false;
        OnDragging.Invoke(false);
    }
}

}  // namespace platform
