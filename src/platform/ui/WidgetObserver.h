#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

class Button;
class Joystick;

// Hears what the player did to a widget, as it reaches the game: a tap that went through to a
// button, a joystick drag or release. The widgets report to the current engine's
// WidgetObserver, when one is installed (the input recorder is one), before their own handlers
// run; input sits above the widgets and implements this, so the widgets never name it.
class WidgetObserver {
public:
    static WidgetObserver* Current() { return Engine::CurrentService<WidgetObserver>(); }

    virtual void Clicked(const Button& button) = 0;
    // `axes` as the joystick keeps them (clamped, dead zone applied); `starts` when this drag
    // begins a press.
    virtual void Dragged(const Joystick& joystick, Vector2 axes, bool starts) = 0;
    virtual void Released(const Joystick& joystick) = 0;

protected:
    ~WidgetObserver() = default;
};

}  // namespace platform
