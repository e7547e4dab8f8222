#include "game/effects/AudioManager.h"

#include "game/effects/AudioHandler.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"

namespace game {

void AudioManager::Awake() {
    audioSource = gameObject()->AddComponent<platform::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->spatialBlend = 1;
    audioSource->maxDistance = kMaxDistance;
    audioSource->rolloffMode = platform::AudioRolloffMode::Linear;
    if (auto* audio = platform::AudioSystem::Current())
        for (const Sound& s : sounds) audio->Preload(s.clip);
}

void AudioManager::PlayEffect(std::string_view name) {
    const Sound* s = Sound::Find(sounds, name);
    if (!s || !audioSource) return;
    audioSource->volume = s->volume;
    audioSource->pitch = s->pitch;
    audioSource->PlayOneShot(s->clip);
}

}  // namespace game
