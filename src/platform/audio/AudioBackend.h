#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace platform {

class AudioClip;

// How one voice is to be heard, as the audio system works it out every frame.
struct VoiceSettings {
    // 0..1, before the master volume. A positional voice still falls off with distance in the
    // backend; for any other the system has folded its share of fall-off in already.
    float gain = 1;
    float pitch = 1;  // playback rate, above 0
    bool loop = false;
    // Positional voices are heard from `position` (world units) and fall off linearly from full
    // loudness at `minDistance` to silence at `maxDistance`; the rest play at the listener.
    bool positional = false;
    Vector3 position{0, 0, 0};
    float minDistance = 1;
    float maxDistance = 500;  // always above minDistance
};

// Loudness left at `distance` under linear fall-off clamped to [minDistance, maxDistance]: 1 up to
// minDistance, 0 from maxDistance on. This is OpenAL's AL_LINEAR_DISTANCE_CLAMPED with a roll-off
// factor of 1, so what tests compute here is what the sound card plays.
float LinearFalloff(float distance, float minDistance, float maxDistance);

// What plays the voices: a sound card through OpenAL, or nothing at all for headless runs.
// Voices are numbered 0..VoiceCapacity()-1 and created once; the audio system decides which
// voice plays what.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual std::string_view Name() const = 0;
    virtual int VoiceCapacity() const = 0;
    // Makes the clip's samples ready to play. The first call per clip copies them (and may
    // allocate); later calls find the copy.
    virtual void Prepare(const AudioClip& clip) = 0;
    // Plays the clip from its beginning on `voice`, cutting off whatever it played.
    virtual void Start(int voice, const AudioClip& clip, const VoiceSettings& settings) = 0;
    virtual void Update(int voice, const VoiceSettings& settings) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // `gain` is the master volume, 0..1.
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                             float gain) = 0;
    // Real seconds since the last call, once a frame. Backends with a clock of their own
    // ignore it.
    virtual void Advance(float seconds) {}
};

}  // namespace platform
