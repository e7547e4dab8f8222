#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"

namespace platform {

enum class AudioRolloffMode {
    Linear,  // full loudness up to minDistance, silence from maxDistance on, a straight line
             // between
};

// Plays clips from its object. Play() runs the source's own clip (looping if asked); each
// PlayOneShot() adds a clip on top of whatever the source is playing. A source sounds at most
// AudioSystem::kVoicesPerSource clips at once: one more cuts off its oldest one-shot.
//
// Volume and pitch stay live: changing them changes every clip the source is playing, one-shots
// included. A source that stops running (its object deactivated, the source disabled or
// destroyed) falls silent at once.
class AudioSource : public Behaviour {
public:
    const AudioClip* clip = nullptr;
    float volume = 1;  // 0..1
    float pitch = 1;   // playback rate: 2 plays an octave up in half the time
    bool loop = false;
    bool playOnAwake = true;  // Play() whenever the source starts running
    bool music = false;       // heard at the music volume instead of the effects volume
    float spatialBlend = 0;   // 0: heard flat at the listener; 1: from the object's place
    float minDistance = 1;    // units; full loudness up to here
    float maxDistance = 500;  // units; silent from here on
    AudioRolloffMode rolloffMode = AudioRolloffMode::Linear;

    // Starts the source's clip from its beginning (again, if it was playing it).
    void Play();
    // `volumeScale` multiplies the source's volume for this clip only.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    // Silences everything the source plays.
    void Stop();
    bool isPlaying() const;
    // Clips sounding now, the source's own and its one-shots.
    int PlayingVoiceCount() const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("clip", &AudioSource::clip);
        f.Field("volume", &AudioSource::volume);
        f.Field("pitch", &AudioSource::pitch);
        f.Field("loop", &AudioSource::loop);
        f.Field("playOnAwake", &AudioSource::playOnAwake);
        f.Field("music", &AudioSource::music);
        f.Field("spatialBlend", &AudioSource::spatialBlend);
        f.Field("minDistance", &AudioSource::minDistance);
        f.Field("maxDistance", &AudioSource::maxDistance);
        f.Field("rolloffMode", &AudioSource::rolloffMode);
    }

    ~AudioSource() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what) const;
};

}  // namespace platform
