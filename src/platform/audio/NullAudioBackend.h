#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Plays nothing audible but keeps time as a sound card would: a voice stops once its clip's
// length has passed at its pitch, a looping voice never does. Headless runs and tests use it;
// it also counts what was started and works out what each voice would be heard at.
class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(int voices = 64);

    std::string_view Name() const override { return "null"; }
    int VoiceCapacity() const override { return static_cast<int>(voices.size()); }
    void Prepare(const AudioClip& clip) override {}
    void Start(int voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void Update(int voice, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override { return voices[voice].playing; }
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                     float gain) override;
    void Advance(float seconds) override;

    // Voices started since the backend was made.
    int64_t StartCount() const { return starts; }
    int PlayingCount() const;
    // The loudness the voice would reach the listener with: its gain and fall-off, capped at full
    // scale as OpenAL caps a source, times the master volume.
    float HeardGain(int voice) const;
    // Seconds into its clip.
    double Position(int voice) const { return voices[voice].position; }
    const VoiceSettings& Settings(int voice) const { return voices[voice].settings; }

private:
    struct Voice {
        VoiceSettings settings;
        double length = 0;
        double position = 0;
        bool playing = false;
    };
    std::vector<Voice> voices;
    Vector3 listenerPosition{0, 0, 0};
    float masterGain = 1;
    int64_t starts = 0;
};

}  // namespace platform
