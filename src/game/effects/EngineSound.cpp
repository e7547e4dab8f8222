/*
 * Turns the ground distance covered since the last frame into a share of top speed, eases `revs`
 * towards it and blends pitch and volume by the result.
 */
#include "game/effects/EngineSound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void EngineSound::Awake() {
    if (!source) source = GetComponent<platform::AudioSource>();
}

void EngineSound::OnEnable() {
    last = transform()->position();
    revs = 0;
    Apply();
}

void EngineSound::Update() {
    const float dt = platform::Engine::Current()->deltaTime();
    const platform::Vector3 here = transform()->position();
    platform::Vector3 moved = here - last;
    // Updated even when no time passes, so a move made during a pause does not count as speed
    // afterwards.
    last = here;
    if (dt <= 0) return;
    moved.y = 0;  // bumps and falls are not driving
    const float target =
        topSpeed > 0 ? std::clamp(glm::length(moved) / dt / topSpeed, 0.0f, 1.0f) : 0.0f;
    // Easing that does not depend on frame rate: with `response` 0.35, one 0.35 s frame closes
    // about 63% of the gap, as do two of 0.175 s.
    const float follow = response > 0 ? 1 - std::exp(-dt / response) : 1;
    revs += (target - revs) * follow;
    Apply();
}

void EngineSound::Apply() {
    if (!source) return;
    source->pitch = idlePitch + (topPitch - idlePitch) * revs;
    source->volume = idleVolume + (topVolume - idleVolume) * revs;
}

}  // namespace game
