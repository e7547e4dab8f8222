#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace platform {

// Voices through OpenAL Soft: one AL source per voice, made when the device opens, and one AL
// buffer per clip, made the first time the clip is prepared. Each backend has its own device
// and context and makes the context current before it touches AL, so two can live side by side.
//
// The engine's world is left-handed (+X right, +Y up, +Z forward) and OpenAL's right-handed, so
// every position and direction crosses over with its Z negated: a sound on the listener's right
// comes out of the right speaker.
class OpenAlBackend : public AudioBackend {
public:
    // The system's default output device. nullptr with `why` filled when there is none, as on a
    // machine without a sound card.
    static std::unique_ptr<OpenAlBackend> OpenDefault(int voices, std::string* why = nullptr);
    // A device that mixes only when asked (ALC_SOFT_loopback), into interleaved stereo floats at
    // `sampleRate` Hz; see Render.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int voices, int sampleRate,
                                                       std::string* why = nullptr);
    // Makes the default device OpenAL Soft's silent null driver, which plays in real time and
    // needs no sound card. OpenAL reads its driver list once, at the first alc call in the
    // process: false (and nothing changed) when that call has happened. A driver list the user
    // set in the environment is kept.
    static bool UseSilentDriver();

    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    std::string_view Name() const override { return deviceName; }
    int VoiceCapacity() const override { return static_cast<int>(sources.size()); }
    void Prepare(const AudioClip& clip) override;
    void Start(int voice, const AudioClip& clip, const VoiceSettings& settings) override;
    void Update(int voice, const VoiceSettings& settings) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                     float gain) override;

    // Loopback devices only: mixes the next `frames` frames (two floats each, left first) into
    // `out`. Does nothing on a device that plays by itself.
    void Render(float* out, int frames);
    bool IsLoopback() const { return loopback; }
    int SampleRate() const { return sampleRate; }

private:
    OpenAlBackend(void* device, void* context, bool loopback, int sampleRate, int voices);
    void MakeCurrent() const;
    void Apply(unsigned source, const VoiceSettings& settings);

    void* device;
    void* context;
    bool loopback;
    int sampleRate;
    std::string deviceName;
    std::vector<unsigned> sources;
    // Keyed by the clip's rendering serial, not its address: a clip freed and another made in its
    // place must not play the old samples.
    std::unordered_map<uint64_t, unsigned> buffers;
};

}  // namespace platform
