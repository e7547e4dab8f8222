#pragma once

#include "platform/camera/CameraBrain.h"
#include "platform/core/Singleton.h"

namespace game {

// A short shake of the main camera (the main gun's shot, a heavy hit on the tank): it sits on
// the camera with the CameraBrain and moves the view off its place by up to `amplitude` world
// units, fading to rest over `seconds` of game time. The offsets are a fixed mix of sines of
// the time, so a run stays the same run; a stronger kick replaces a weaker one. Nothing shakes
// while the settings switch the shake off.
class CameraShake : public platform::Singleton<CameraShake> {
public:
    static void Kick(float amplitude, float seconds);

    float Amplitude() const { return left > 0 ? amplitude * left / duration : 0; }

    void Awake() override;
    void Update() override;

    template <class F>
    static void Reflect(F&) {}

private:
    platform::CameraBrain* brain = nullptr;
    float amplitude = 0;
    float duration = 0;
    float left = 0;
};

}  // namespace game
