/*
 * Turns a source's play, stop and query calls into calls on the current AudioSystem, which tracks
 * the voices by the source's address. The source keeps no playback state of its own, so each call
 * looks the system up again and has no effect, or reports silence, when there is none. Both play
 * calls first require the source to be running.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

// Voices hold a plain pointer to their source, so they must be released before it goes.
AudioSource::~AudioSource() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(*this);
}

void AudioSource::Awake() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Preload(clip);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string(what) + ": the audio source on '" +
                 (gameObject() ? gameObject()->Path() : std::string("?")) +
                 "' is not running and plays nothing");
    return false;
}

void AudioSource::Play() {
    if (!clip || !CanPlay("Play")) return;
    // False marks this as the source's own clip, which restarts on its old voice instead of adding
    // one.
    if (AudioSystem* audio = AudioSystem::Current()) audio->Play(*this, *clip, 1, false);
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("PlayOneShot: no clip given to the audio source on '" +
                     (gameObject() ? gameObject()->Path() : std::string("?")) + "'");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (AudioSystem* audio = AudioSystem::Current())
        audio->Play(*this, *oneShot, volumeScale, true);
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->Stop(*this);
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio && audio->IsPlaying(*this);
}

int AudioSource::PlayingVoiceCount() const {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->PlayingVoiceCount(*this) : 0;
}

}  // namespace platform
