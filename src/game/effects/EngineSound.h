#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

// The tank's engine: a looping rumble on the object's audio source whose pitch and loudness
// follow how fast the object moves over the ground, from idle standing still to full at
// `topSpeed`. Speed is measured from the object's own movement each frame, so it works
// however the object is driven; it eases towards the new value over `response` seconds, so
// the engine revs up and settles rather than jumping. A paused game (no time passing) holds
// the last note.
class EngineSound : public platform::Behaviour {
public:
    platform::AudioSource* source = nullptr;  // the engine's loop; the object's own when unset
    float topSpeed = 8;                       // m/s at which pitch and volume peak
    float idlePitch = 0.8f;
    float topPitch = 1.5f;
    float idleVolume = 0.25f;  // 0..1
    float topVolume = 0.5f;
    float response = 0.35f;  // seconds

    // 0 standing still to 1 at top speed, as heard now.
    float Revs() const { return revs; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("source", &EngineSound::source);
        f.Field("topSpeed", &EngineSound::topSpeed);
        f.Field("idlePitch", &EngineSound::idlePitch);
        f.Field("topPitch", &EngineSound::topPitch);
        f.Field("idleVolume", &EngineSound::idleVolume);
        f.Field("topVolume", &EngineSound::topVolume);
        f.Field("response", &EngineSound::response);
    }

private:
    void Apply();
    platform::Vector3 last{0, 0, 0};
    float revs = 0;
};

}  // namespace game
