#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "support/TestWorld.h"

namespace testing_support {

// A steady tone of `seconds`: full loudness from the first sample to the last, so loudness
// measured anywhere inside it compares like with like.
inline std::unique_ptr<platform::AudioClip> MakeTone(float seconds, float hz = 440,
                                                     std::string name = "Tone") {
    auto clip = std::make_unique<platform::AudioClip>();
    clip->assetPath = "sounds/" + name + ".json";
    clip->duration = seconds;
    platform::SoundLayer l;
    l.wave = platform::Waveform::Sine;
    l.frequency = hz;
    l.attack = 0;
    l.decay = 0;
    l.sustain = 1;
    l.hold = seconds;
    l.release = 0;
    clip->layers.push_back(l);
    clip->Render();
    return clip;
}

// A test world whose engine has an audio system on `backend` (the null backend unless given).
class AudioWorld : public TestWorld {
public:
    explicit AudioWorld(std::unique_ptr<platform::AudioBackend> backend = nullptr)
        : audio(backend ? std::move(backend) : std::make_unique<platform::NullAudioBackend>()) {
        audio.Attach(engine);
    }
    // The sources go before the system they play through.
    ~AudioWorld() { engine.UnloadAll(); }

    platform::NullAudioBackend& null() {
        return dynamic_cast<platform::NullAudioBackend&>(audio.backend());
    }

    const platform::AudioClip* Tone(float seconds, std::string name = "Tone") {
        clips.push_back(MakeTone(seconds, 440, std::move(name)));
        return clips.back().get();
    }

    // A positional source at `position`, not playing by itself.
    platform::AudioSource* Source(const std::string& name, platform::Vector3 position = {0, 0, 0},
                                  float spatialBlend = 1, float maxDistance = 90) {
        auto* o = Make(name);
        o->transform().SetPosition(position);
        auto* s = o->AddComponent<platform::AudioSource>();
        s->playOnAwake = false;
        s->spatialBlend = spatialBlend;
        s->maxDistance = maxDistance;
        return s;
    }

    platform::AudioListener* Listener(platform::Vector3 position = {0, 0, 0}) {
        auto* o = Make("Ears");
        o->transform().SetPosition(position);
        return o->AddComponent<platform::AudioListener>();
    }

    std::vector<std::unique_ptr<platform::AudioClip>> clips;
    platform::AudioSystem audio;
};

}  // namespace testing_support
