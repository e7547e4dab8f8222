/*
 * Shakes the view with sines of game time whose strength falls linearly to zero. Kick only stores
 * the strength and the time left; Update turns them into an offset each frame and clears it once
 * when time runs out.
 */
#include "game/camera/CameraShake.h"

#include <cmath>

#include "game/effects/FeedbackOptions.h"
#include "platform/core/Engine.h"

namespace game {

void CameraShake::Kick(float amplitude, float seconds) {
    if (amplitude <= 0 || seconds <= 0 || !FeedbackOptions::Current().cameraShake) return;
    CameraShake* shake = Instance();
    // Compares with the faded strength: a 0.5 kick halfway through counts as 0.25, so a 0.3 kick
    // replaces it.
    if (!shake || shake->Amplitude() > amplitude) return;
    shake->amplitude = amplitude;
    shake->duration = seconds;
    shake->left = seconds;
}

void CameraShake::Awake() {
    Singleton::Awake();
    brain = GetComponent<platform::CameraBrain>();
}

void CameraShake::Update() {
    if (!brain || left <= 0) return;
    left -= platform::Engine::Current()->deltaTime();
    if (left <= 0) {
        left = 0;
        brain->SetShakeOffset({0, 0, 0});
        return;
    }
    const float a = Amplitude();
    const float t = static_cast<float>(platform::Engine::Current()->time());
    brain->SetShakeOffset(
        {a * std::sin(t * 61.0f), a * std::sin(t * 47.0f + 1.3f), a * std::sin(t * 53.0f + 2.1f)});
}

}  // namespace game
