/*
 * Play starts the clip on the object's own source and sets `started`; Update then polls the source
 * and, once it is silent, releases the object to the pool named in `poolName`.
 */
#include "game/effects/OneShotSound.h"

#include "game/effects/AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void OneShotSound::Awake() {
    MakeSource();
}

void OneShotSound::MakeSource() {
    if (source) return;
    source = gameObject()->AddComponent<platform::AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->maxDistance = AudioManager::kMaxDistance;
    source->rolloffMode = platform::AudioRolloffMode::Linear;
}

void OneShotSound::Play(const Sound& sound) {
    if (!source) return;
    source->volume = sound.volume;
    source->pitch = sound.pitch;
    source->PlayOneShot(sound.clip);
    started = true;
}

bool OneShotSound::IsPlaying() const {
    return source && source->isPlaying();
}

void OneShotSound::Update() {
    // Checked from the frame after Play, so a sound started this frame counts as playing.
    if (!started || IsPlaying()) return;
    // Cleared so that an idle player is not released again by a later Update; the next Play sets
    // it anew.
    started = false;
    platform::Engine::Current()->ReleaseToPool(poolName, gameObject());
}

}  // namespace game
