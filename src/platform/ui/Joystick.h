#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {

// The on-screen joystick. Mouse, touch, keyboard, gamepad or scripted input drive it; game code
// reads two axes in -1..1 (0 at rest) and whether it is being dragged.
class Joystick : public Behaviour {
public:
    float Horizontal() const { return axes.x; }
    float Vertical() const { return axes.y; }
    Vector2 Direction() const { return axes; }
    bool IsDragging() const { return dragging; }

    // Called with true when a drag begins and false when it ends.
    Event<bool> OnDragging;

    // Sets both axes (clamped to the unit circle) and starts a drag if none is on.
    void Drag(Vector2 axes);
    // Ends the drag; the axes return to 0.
    void Release();

    float handleRange = 1;  // handle travel in joystick radii
    float deadZone = 0;     // axes below this length read as 0

    template <class F>
    static void Reflect(F& f) {
        f.Field("handleRange", &Joystick::handleRange);
        f.Field("deadZone", &Joystick::deadZone);
    }

    // The game letting go, not the player: a replay does the same by itself.
    void OnDisable() override { Stop(); }

private:
    void Stop();
    Vector2 axes{0, 0};
    bool dragging = false;
};

}  // namespace platform
