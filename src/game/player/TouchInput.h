#pragma once

#include "platform/core/Singleton.h"
#include "platform/ui/Joystick.h"

namespace game {

// The on-screen controls; holds the joystick found among its children.
class TouchInput : public platform::Singleton<TouchInput> {
public:
    void Awake() override;
    platform::Joystick* Joystick() const { return joystick; }

    template <class F>
    static void Reflect(F&) {}

private:
    platform::Joystick* joystick = nullptr;
};

}  // namespace game
