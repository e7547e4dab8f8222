/*
 * Joins the audio system's listener list when enabled and leaves it when disabled; without a
 * current system it does nothing.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"

namespace platform {

void AudioListener::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = AudioSystem::Current()) audio->RemoveListener(*this);
}

}  // namespace platform
