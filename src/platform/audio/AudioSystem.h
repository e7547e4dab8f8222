#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace platform {

class AudioClip;
class AudioListener;
class AudioSource;

enum class AudioOutput {
    Device,        // the sound card; the null backend when there is none
    SilentDevice,  // OpenAL's own null driver: the real mixing path, heard by no one
    None,          // the null backend, no OpenAL at all (headless runs)
};

// Plays the audio sources of the loaded scenes through one backend. It owns a fixed set of
// voices, made once; a source borrows voices while it plays and gives them back when a clip ends
// or it stops, so steady play allocates nothing. When every voice is busy the oldest one-shot
// anywhere is cut off for the new clip.
//
// Each frame, at its start, the backend's clock moves on and finished voices come back; after
// LateUpdate, every playing voice takes its source's place, volume and pitch and the listener its
// object's pose, so what moves during the frame is heard where it ends up.
//
// The owner attaches it to the engine (as a system and as a service) before scenes load.
class AudioSystem : public EngineSystem {
public:
    static constexpr int kVoices = 64;
    static constexpr int kVoicesPerSource = 4;

    struct Voice {
        AudioSource* source = nullptr;  // nullptr while the voice is free
        const AudioClip* clip = nullptr;
        float volumeScale = 1;
        bool oneShot = false;
        uint64_t order = 0;  // larger is younger
    };

    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Device falls back to the null backend (logged) when no sound device opens. SilentDevice
    // needs to come before anything else in the process has used OpenAL.
    static std::unique_ptr<AudioBackend> OpenBackend(AudioOutput output, int voices = kVoices);

    // Adds the system to the engine's frame and makes it the engine's audio service; a listener
    // already running in the loaded scenes is heard.
    void Attach(Engine& engine);
    // Undoes Attach while the engine is still current; the destructor calls it.
    void Detach();
    // The current engine's audio service, or nullptr when it has none.
    static AudioSystem* Current();

    AudioBackend& backend() { return *output; }
    const AudioBackend& backend() const { return *output; }

    // Everything is heard at this share of its loudness, 0..1 (the settings' sound switch).
    void SetMasterVolume(float volume);
    float MasterVolume() const { return masterVolume; }
    // Loudness shares of the two channels, 0..1, under the master volume: sources marked
    // `music` and everything else (the settings' music and effects volumes).
    void SetChannelVolumes(float music, float effects);
    float MusicVolume() const { return musicVolume; }
    float EffectsVolume() const { return effectsVolume; }

    // Readies the clip's samples in the backend now, so that its first play copies nothing.
    void Preload(const AudioClip* clip);

    // Used by AudioSource. A one-shot takes a voice of its own; the source's own clip reuses the
    // voice it played on before.
    void Play(AudioSource& source, const AudioClip& clip, float volumeScale, bool oneShot);
    // Also what a source that is going calls: its voices are freed and it is not touched again.
    void Stop(const AudioSource& source);
    bool IsPlaying(const AudioSource& source) const;
    int PlayingVoiceCount(const AudioSource& source) const;

    // Used by AudioListener.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    // The listener heard now, or nullptr (ears at the origin).
    AudioListener* listener() const { return listeners.empty() ? nullptr : listeners.back(); }

    // The loudness a clip of `source` played at `volumeScale` reaches the listener with now:
    // volume x scale x distance fall-off (blended by the 3D share), capped at 1, x master volume.
    // The backends apply this same formula, so tests of it hold for the sound card too.
    float VoiceGain(const AudioSource& source, float volumeScale = 1) const;

    int VoiceCapacity() const { return static_cast<int>(voices.size()); }
    const Voice& VoiceAt(int index) const { return voices[index]; }
    // Voices lent out and still sounding.
    int ActiveVoiceCount() const;

    void OnFrameBegin(float dt) override;
    void OnLateUpdate(float dt) override;

private:
    VoiceSettings SettingsFor(const Voice& v) const;
    void ListenerPose(Vector3& position, Vector3& forward, Vector3& up) const;
    void PushListener();
    int TakeVoice(const AudioSource& source);
    void Free(int index);

    std::unique_ptr<AudioBackend> output;
    std::vector<Voice> voices;
    std::vector<AudioListener*> listeners;
    Engine* attached = nullptr;
    float masterVolume = 1;
    float musicVolume = 1;
    float effectsVolume = 1;
    uint64_t plays = 0;
};

}  // namespace platform
