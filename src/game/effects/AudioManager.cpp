/*
 * Plays named sounds either on the object's own source or on a player taken from a pool, with the
 * own source as the fallback. An unknown name is ignored silently.
 */
#include "game/effects/AudioManager.h"

#include "game/effects/AudioHandler.h"
#include "game/effects/OneShotSound.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void AudioManager::Awake() {
    MakeSource();
    if (auto* audio = platform::AudioSystem::Current())
        for (const Sound& s : sounds) audio->Preload(s.clip);
}

void AudioManager::MakeSource() {
    // Both Awake and OnPoolObjectMade lead here; the check keeps the later call from adding a
    // second source.
    if (audioSource) return;
    audioSource = gameObject()->AddComponent<platform::AudioSource>();
    audioSource->playOnAwake = false;
    audioSource->spatialBlend = 1;
    audioSource->maxDistance = kMaxDistance;
    audioSource->rolloffMode = platform::AudioRolloffMode::Linear;
}

void AudioManager::PlayEffect(std::string_view name) {
    const Sound* s = Sound::Find(sounds, name);
    if (!s || !audioSource) return;
    audioSource->volume = s->volume;
    audioSource->pitch = s->pitch;
    audioSource->PlayOneShot(s->clip);
}

void AudioManager::PlayEffectDetached(std::string_view name) {
    const Sound* s = Sound::Find(sounds, name);
    if (!s) return;
    platform::Engine* e = platform::Engine::Current();
    // The pool is looked up before anything is taken, so with no engine or no such pool `player`
    // is null and the sound falls through to the own source below.
    OneShotSound* player =
        e && e->PoolsWith(OneShotSound::kPoolName)
            ? e->TakeFromPool<OneShotSound>(OneShotSound::kPoolName, transform()->position())
            : nullptr;
    if (player) {
        player->Play(*s);
        return;
    }
    if (!audioSource) return;
    audioSource->volume = s->volume;
    audioSource->pitch = s->pitch;
    audioSource->PlayOneShot(s->clip);
}

}  // namespace game
